// SPDX-License-Identifier: MIT
// The command lines of both programs, the GNU way: long options with their
// values after "=" or as the next argument, "--" to end them, and a usage
// error (status 64) named by getopt_long's own words.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

constexpr const char* kDrawTry = "Try 'flywheel-draw --help' for more information.\n";

struct DrawCase {
    std::vector<std::string> args;
    int status;
    const char* output_starts; // standard output begins with this ("" for nothing)
    std::string errors;        // standard error, whole
    const char* written;       // the drawing file made, or null for none
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    for (const std::string& a : c.args)
        *os << a << ' ';
}

class DrawOptions : public InScratchDirectory, public testing::WithParamInterface<DrawCase> {};

// Each case against the demonstration's report, in a directory that also
// holds a directory named "d".
TEST_P(DrawOptions, StatusStreamsAndFiles) {
    const DrawCase& c = GetParam();
#ifndef FLYWHEEL_HAVE_PDF
    const bool wants_pdf = std::find(c.args.begin(), c.args.end(), "--pdf") != c.args.end() ||
                           std::find(c.args.begin(), c.args.end(), "t.pdf") != c.args.end();
    if (wants_pdf && c.status == 0) GTEST_SKIP() << "this build writes no PDF";
#endif
    ASSERT_EQ(start(dir, {}).status, 0);
    ASSERT_EQ(mkdir((dir + "/d").c_str(), 0755), 0);
    Launch draw{.exe = FLYWHEEL_DRAW_EXE, .args = c.args, .input = ""};
    const Outcome o = start(dir, draw);
    EXPECT_EQ(o.status, c.status) << o.errors;
    if (c.output_starts[0] == '\0') {
        EXPECT_EQ(o.output, "");
    } else {
        EXPECT_EQ(o.output.rfind(c.output_starts, 0), 0u) << o.output.substr(0, 80);
    }
    EXPECT_EQ(o.errors, c.errors);
    std::vector<std::string> expected = {"FLYWHEEL.OUT", "d"};
    if (c.written != nullptr) expected.push_back(c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir), expected);
    rmdir((dir + "/d").c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawOptions,
    testing::Values(
        DrawCase{{}, 0, "", "", "FLYWHEEL.SVG"},
        DrawCase{{"--paper=a4"}, 0, "", "", "FLYWHEEL.SVG"},
        DrawCase{{"--paper", "A4", "--nearest"}, 0, "", "", "FLYWHEEL.SVG"},
        DrawCase{{"--output", "x.svg"}, 0, "", "", "x.svg"},
        DrawCase{{"--output=x.svg"}, 0, "", "", "x.svg"},
        DrawCase{{"-ox.svg"}, 0, "", "", "x.svg"},
        DrawCase{{"--", "FLYWHEEL.OUT"}, 0, "", "", "FLYWHEEL.SVG"},
        DrawCase{{"-o", "-"}, 0, "<?xml", "", nullptr},
        DrawCase{{"-o", "/dev/stdout"}, 0, "<?xml", "", nullptr},
        DrawCase{{"-o", "-", "--pdf"}, 0, "%PDF", "", nullptr},
        DrawCase{{"--pdf"}, 0, "", "", "FLYWHEEL.PDF"},
        DrawCase{{"-o", "t.pdf"}, 0, "", "", "t.pdf"},
        DrawCase{{"--pdf", "-o", "y.svg"}, 64, "",
                 std::string("flywheel-draw: a PDF drawing cannot be written to y.svg (name it "
                             ".pdf, or leave out --pdf)\n") + kDrawTry,
                 nullptr},
        DrawCase{{"--svg", "-o", "y.pdf"}, 64, "",
                 std::string("flywheel-draw: an SVG drawing cannot be written to y.pdf (name it "
                             ".svg, or leave out --svg)\n") + kDrawTry,
                 nullptr},
        DrawCase{{"--dxf"}, 0, "", "", "FLYWHEEL.DXF"},
        DrawCase{{"-o", "t.Dxf"}, 0, "", "", "t.Dxf"},
        DrawCase{{"--dxf", "-o", "-"}, 0, "  0\r\nSECTION\r\n", "", nullptr},
        DrawCase{{"--dxf", "-o", "y.svg"}, 64, "",
                 std::string("flywheel-draw: a DXF drawing cannot be written to y.svg (name it "
                             ".dxf, or leave out --dxf)\n") + kDrawTry,
                 nullptr},
        DrawCase{{"--pdf", "-o", "y.dxf"}, 64, "",
                 std::string("flywheel-draw: a PDF drawing cannot be written to y.dxf (name it "
                             ".pdf, or leave out --pdf)\n") + kDrawTry,
                 nullptr},
        DrawCase{{"--svg", "--dxf"}, 64, "",
                 std::string("flywheel-draw: --dxf and --svg cannot both be given\n") + kDrawTry,
                 nullptr},
        DrawCase{{"d"}, 1, "", "flywheel-draw: cannot read d: Is a directory\n", nullptr},
        DrawCase{{"missing"}, 1, "",
                 "flywheel-draw: cannot open missing: No such file or directory\n", nullptr},
        DrawCase{{"-o", "d"}, 1, "", "flywheel-draw: cannot write d: Is a directory\n", nullptr},
        DrawCase{{"--bogus"}, 64, "",
                 std::string("flywheel-draw: unrecognized option '--bogus'\n") + kDrawTry,
                 nullptr},
        DrawCase{{"--paper"}, 64, "",
                 std::string("flywheel-draw: option '--paper' requires an argument\n") + kDrawTry,
                 nullptr},
        DrawCase{{"--paper=b5"}, 64, "",
                 std::string("flywheel-draw: unknown paper b5 (letter or a4)\n") + kDrawTry,
                 nullptr},
        DrawCase{{"FLYWHEEL.OUT", "other"}, 64, "",
                 std::string("flywheel-draw: unexpected argument 'other': only one report can be "
                             "drawn at a time\n") +
                     kDrawTry,
                 nullptr},
        DrawCase{{"-h"}, 0, "Usage: flywheel-draw", "", nullptr}));

} // namespace
