// SPDX-License-Identifier: MIT
// flywheel under Node: the calculator's dialogue on standard input and
// output, the report in FLYWHEEL.OUT in the current directory, with the
// console program's exit statuses.  It stands in for app/main.cpp, whose
// line editing and tone need a terminal; only --mm is understood, which is
// all the comparison of reports asks of it.
#include <cstdio>
#include <cstring>

#include "app/driver.h"
#include "files/process.h"

namespace {

// Node has no speaker to sound; the dialogue's alert is a tone, not a byte
// of the console's output, so nothing is written for it.
void no_tone() {}

} // namespace

int main(int argc, char** argv) {
    open_standard_streams();
    LengthUnit unit = LengthUnit::Inch;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mm") == 0) {
            unit = LengthUnit::Millimetre;
        } else {
            std::fprintf(stderr, "flywheel: unexpected argument '%s'\n", argv[i]);
            return kUsageError;
        }
    }
    DriverEnv env{&prompt_console(), "FLYWHEEL.OUT", no_tone, unit};
    const int status = run_flywheel(env);
    return console_written("flywheel") ? status : kReportNotWritten;
}
