// flywheel: the web spaces of a spoked flywheel, laid out for the rotary table.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/driver.h"
#include "files/exit_cleanup.h"
#include "files/process.h"
#include "terminal/screen.h"
#include "terminal/tone.h"

namespace {

constexpr const char* kReportFile = "FLYWHEEL.OUT";

constexpr const char* kUsage =
    "Usage: flywheel [--mm]\n"
    "\n"
    "Lays out the web spaces of a spoked flywheel for milling on a rotary table.\n"
    "It asks for the number of spokes, the radii of the inner and outer hole\n"
    "circles, the two hole diameters, and the outer hole's offset from the spoke\n"
    "centre line or its angle from it; an empty answer takes the default shown\n"
    "in brackets.  The results go to FLYWHEEL.OUT in the current directory: the\n"
    "exact solution, then the nearest whole-degree solution.\n"
    "\n"
    "Lengths may be given as fractions (3/16, 1 3/16, 1-3/16).  The layout is\n"
    "checked: a WARNING names a layout that cannot be machined as given, a NOTE\n"
    "gives the rotation and offset for a cut tangent to both holes when the\n"
    "search did not find them exactly.\n"
    "\n"
    "  --mm       ask and report in millimetres (angles stay in degrees)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 when the report is complete, 1 when FLYWHEEL.OUT could not be\n"
    "opened or written (or the console could not be written), 2 when the input\n"
    "ended before the offset or angle was given, 3 when the report is complete\n"
    "but a WARNING says the layout cannot be machined as given.\n";

// A write that would raise a signal (past a file-size limit, into a FIFO
// whose reader has gone) fails instead, and is reported like any other.
void hold_write_signals(bool held) {
    std::signal(SIGXFSZ, held ? SIG_IGN : SIG_DFL);
    std::signal(SIGPIPE, held ? SIG_IGN : SIG_DFL);
}

int finish(int status) {
    return console_written("flywheel") ? status : 1;
}

} // namespace

int main(int argc, char** argv) {
    open_standard_streams();
    LengthUnit unit = LengthUnit::Inch;
    // Asking for help must not touch an existing report, so these come first.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return finish(0);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("flywheel %s\n", FLYWHEEL_VERSION);
            return finish(0);
        }
        if (std::strcmp(argv[i], "--mm") == 0) unit = LengthUnit::Millimetre;
    }
    screen_init();
    install_exit_cleanup();
    PromptIo& console = prompt_console();
    console.asked = remember_question;
    DriverEnv env{&console, kReportFile, alert_tone, unit, nullptr, hold_write_signals};
    std::exit(finish(run_flywheel(env)));
}
