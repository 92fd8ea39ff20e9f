// SPDX-License-Identifier: MIT
// The command lines of both programs, the GNU way: long options with their
// values after "=" or as the next argument, "--" to end them, and a usage
// error (status 64) named by getopt_long's own words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch.h"

namespace {

struct OptionCase {
    std::vector<std::string> args;
    int status;
    const char* output_starts; // what standard output begins with ("" for nothing)
    const char* errors;        // standard error, whole
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    for (const std::string& a : c.args)
        *os << a << ' ';
}

constexpr const char* kTitle = "TAPERED (OR STRAIGHT) SPOKE FLYWHEEL CALCULATIONS\n";

class FlywheelOptions : public InScratchDirectory,
                        public testing::WithParamInterface<OptionCase> {};

TEST_P(FlywheelOptions, StatusAndStreams) {
    const OptionCase& c = GetParam();
    Launch launch;
    launch.args = c.args;
    const Outcome o = start(dir, launch);
    EXPECT_EQ(o.status, c.status) << o.output << o.errors;
    if (c.output_starts[0] == '\0') {
        EXPECT_EQ(o.output, "");
    } else {
        EXPECT_EQ(o.output.rfind(c.output_starts, 0), 0u) << o.output;
    }
    EXPECT_EQ(o.errors, c.errors);
    // Only a run that asked the questions writes a report.
    const bool asked = o.output.rfind(kTitle, 0) == 0;
    EXPECT_EQ(names_in(dir), asked ? std::vector<std::string>{"FLYWHEEL.OUT"}
                                   : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlywheelOptions,
    testing::Values(
        OptionCase{{}, 0, kTitle, ""}, OptionCase{{"--mm"}, 0, kTitle, ""},
        OptionCase{{"--"}, 0, kTitle, ""}, OptionCase{{"--mm", "--"}, 0, kTitle, ""},
        OptionCase{{"-h"}, 0, "Usage: flywheel", ""},
        OptionCase{{"--help"}, 0, "Usage: flywheel", ""},
        OptionCase{{"--version"}, 0, "flywheel ", ""},
        OptionCase{{"--mn"}, 64, "", "flywheel: unrecognized option '--mn'\n"
                                     "Try 'flywheel --help' for more information.\n"},
        OptionCase{{"-x"}, 64, "", "flywheel: invalid option -- 'x'\n"
                                   "Try 'flywheel --help' for more information.\n"},
        OptionCase{{"--mm=3"}, 64, "", "flywheel: option '--mm' doesn't allow an argument\n"
                                       "Try 'flywheel --help' for more information.\n"},
        OptionCase{{"foo"}, 64, "", "flywheel: unexpected argument 'foo'\n"
                                    "Try 'flywheel --help' for more information.\n"},
        OptionCase{{"--", "--help"}, 64, "", "flywheel: unexpected argument '--help'\n"
                                             "Try 'flywheel --help' for more information.\n"}));

using FlywheelHelp = InScratchDirectory;

TEST_F(FlywheelHelp, ListsTheUsageStatus) {
    Launch launch;
    launch.args = {"--help"};
    const Outcome o = start(dir, launch);
    EXPECT_NE(o.output.find("64 when the\ncommand line is wrong"), std::string::npos) << o.output;
}

} // namespace
