// SPDX-License-Identifier: MIT
// The calculator as a user runs it: the built program in a directory of its
// own, answers piped in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "demo_layout.h"
#include "program_runner.h"
#include "report_capture.h"

namespace {

// Feeds the built program a whole dialogue as one string of answers and checks the exit status,
// the console text and the bytes of the report it leaves. The expected console text is joined from
// the strings below in the order the program prints them, so a change to a prompt has to be made
// here too. Tests that end on the demonstration's answers, however they get there, compare the
// report with demo_report(). The fixture supplies the directory and the report's path; runs within
// one test share both, so a report must be read before the next run replaces it.
const std::string kTitle = "TAPERED (OR STRAIGHT) SPOKE FLYWHEEL CALCULATIONS\n\n";
const std::string kNotes = "YOU MUST SPECIFY EITHER THE OUTER HOLE OFFSET OR ITS OFFSET ANGLE.\n"
                           "Note: Set offset = 0 and theta2 = 7 deg for demo.\n";
// Asked once per run: when neither offset nor angle is given, the retry repeats only kNotes and
// the two questions after it.
const std::string kFirstFive = "Number of spokes [6] ? "
                               "Radius on which inner holes are located [0.44 in] ? "
                               "Radius on which outer holes are located [1.367 in] ? "
                               "Diameter of inner holes [0.1875 in] ? "
                               "Diameter of outer holes [0.1875 in] ? ";
const std::string kOffsetQ = "Offset from spoke CL to outer hole center [0 in] ? ";
const std::string kAngleQ = "Angle from spoke CL to outer hole center [0 deg] ? ";
// Opens with a line break because a piped answer echoes none, which leaves the last question's
// line unfinished.
const std::string kDone = "\nYour data is on: FLYWHEEL.OUT\n";
const std::string kBanner = "\n***** NEAREST INTEGRAL ANGLE SOLUTION *****\n\n";

// The demonstration run as it reads on a terminal, where the typed answers
// and the Enter key echo.
const std::string kDemoOnTerminal =
    "TAPERED (OR STRAIGHT) SPOKE FLYWHEEL CALCULATIONS\n"
    "\n"
    "Number of spokes [6] ? \n"
    "Radius on which inner holes are located [0.44 in] ? \n"
    "Radius on which outer holes are located [1.367 in] ? \n"
    "Diameter of inner holes [0.1875 in] ? \n"
    "Diameter of outer holes [0.1875 in] ? \n"
    "YOU MUST SPECIFY EITHER THE OUTER HOLE OFFSET OR ITS OFFSET ANGLE.\n"
    "Note: Set offset = 0 and theta2 = 7 deg for demo.\n"
    "Offset from spoke CL to outer hole center [0 in] ? \n"
    "Angle from spoke CL to outer hole center [0 deg] ? 7\n"
    "\n"
    "Your data is on: FLYWHEEL.OUT\n";

// Piped, nothing echoes: each question runs on from the one before.
std::string without_echo(std::string text) {
    // The order matters. Removing the 7 and its line break puts "] ? " right before the blank line
    // ahead of "Your data is on", which then looks like an echoed Enter; were the empty answers
    // handled second, that line break would be lost too.
    for (const char* echoed : {"] ? \n", "] ? 7\n"}) {
        // Searching from the start each time still ends, since a replacement shortens the text and
        // leaves no new match for the same pattern.
        for (std::size_t at; (at = text.find(echoed)) != std::string::npos;)
            text.replace(at, std::string(echoed).size(), "] ? ");
    }
    return text;
}

// Five empty lines take the defaults, the sixth leaves the offset at 0, which brings up the angle
// question, and 7 answers that.
const std::string kDemoInput = "\n\n\n\n\n\n7\n";

std::string demo_report() {
    return crlf(kDemoSection + kBanner + demo_nearest_section());
}

using Program = InScratchDirectory;

TEST_F(Program, DemonstrationRun) {
    ProgramRun r = run_program(dir, kDemoInput);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, without_echo(kDemoOnTerminal));
    EXPECT_EQ(read_file(report_path()), demo_report());
}

TEST_F(Program, ExistingReportIsEmptiedAndWrittenAnew) {
    // Old content running on past the new report would show up in the exact comparison, so this
    // fails if the file is overwritten in place without being emptied.
    write_file(report_path(), std::string(100000, 'x'));
    EXPECT_EQ(run_program(dir, kDemoInput).status, 0);
    EXPECT_EQ(read_file(report_path()), demo_report());
}

TEST_F(Program, AnOffsetSkipsTheAngleQuestion) {
    ProgramRun r = run_program(dir, "\n\n\n\n\n0.2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kTitle + kFirstFive + kNotes + kOffsetQ + kDone);
    const std::string report = read_file(report_path());
    // With R2 at its default of 1.367 in, sin(theta2) = 0.2 / 1.367 gives 8.413 degrees. Rounded
    // to 8 degrees, 1.367 * sin(8 deg) is 0.190 in, the second offset looked for below.
    EXPECT_NE(report.find("(d2) = 0.200 in\r\n"), std::string::npos);
    EXPECT_NE(report.find("(theta2) = 8.413 deg\r\n"), std::string::npos);
    // The whole-degree section recomputes the offset from the rounded angle.
    EXPECT_NE(report.find("(d2) = 0.190 in\r\n"), std::string::npos);
}

TEST_F(Program, NeitherOffsetNorAngleAsksAgain) {
    // Eight empty lines: five defaults, an offset and an angle left at 0, then the offset again on
    // the second pass, where 7 answers the angle. The report must match the demonstration's, so
    // the first five answers survive the retry.
    ProgramRun r = run_program(dir, "\n\n\n\n\n\n\n\n7\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kTitle + kFirstFive + kNotes + kOffsetQ + kAngleQ +
                            "Failed to specify one or the other.  Try again.\n" + kNotes +
                            kOffsetQ + kAngleQ + kDone);
    EXPECT_EQ(read_file(report_path()), demo_report());
}

TEST_F(Program, InputEndingBeforeOffsetOrAngleEndsTheRun) {
    // The message starts a line of its own: a terminal echoes no line break
    // for the Ctrl-D that ended the input.
    const std::string ended =
        "\nNo more input: the outer hole offset or its angle was never given.\n";
    const std::string pass = kNotes + kOffsetQ + kAngleQ;
    const std::string retry = "Failed to specify one or the other.  Try again.\n";
    // The end is seen when a read finds it: after seven empty lines, only on
    // the next pass.
    const struct {
        // In the last two cases the byte 0x1A ends the input as well, and the 7 behind it is never
        // taken as an angle. Those literals are split after the escape because a hex escape takes
        // in every hex digit that follows, so an unsplit \x1a7 would be read as one character.
        std::string input, output;
    } cases[] = {
        {"", kTitle + kFirstFive + pass + ended},
        {"\n\n\n\n\n\n\n", kTitle + kFirstFive + pass + retry + pass + ended},
        {"\n\n\n\n\n\n\x1a"
         "7\n",
         kTitle + kFirstFive + pass + ended},
        {"\n\n\n\n\n\n\n\x1a"
         "7\n",
         kTitle + kFirstFive + pass + retry + pass + ended},
    };
    for (const auto& c : cases) {
        ProgramRun r = run_program(dir, c.input);
        // Kept apart from the other failures tested here: 1 goes with a report that cannot be
        // opened or written, 3 with a layout that draws warnings.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, c.output);
    }
}

TEST_F(Program, ValuesOutsideTheFormulasAreAskedAgain) {
    const struct {
        const char* input;
        const char* message;
        // The question that must come up again straight after the message. The last case points
        // into kOffsetQ, which outlives the table.
        const char* question;
    } cases[] = {
        {"1\n", "The number of spokes must be a whole number from 2 to 32767.\n",
         "Number of spokes [6] ? "},
        {"\n0,44\n", "Write decimals with a point, as in 7.5.\n",
         "Radius on which inner holes are located [0.44 in] ? "},
        {"\n\n-0\n", "The radius of the outer hole circle must be greater than 0.\n",
         "Radius on which outer holes are located [1.367 in] ? "},
        {"\n\n\n\n\n-1e999\n", "That value is not a finite number.\n", kOffsetQ.c_str()},
    };
    for (const auto& c : cases) {
        // The refused answer, then the demonstration's answers from there on.
        std::string input = c.input;
        // The last line is the refused answer, so the line breaks before it count the questions
        // already answered. Each of the demonstration's first six answers is a single line break,
        // so dropping that many characters drops that many answers: "\n0,44\n" has one answered,
        // and the input goes on from the second question.
        const std::size_t answered = std::count(input.begin(), input.end(), '\n') - 1;
        input += kDemoInput.substr(answered);
        ProgramRun r = run_program(dir, input);
        EXPECT_EQ(r.status, 0) << c.input;
        // With no echo, the refusal must directly follow the "? " of the question it answers, and
        // the same question must directly follow the refusal.
        EXPECT_NE(r.output.find(std::string("? ") + c.message + c.question), std::string::npos)
            << r.output;
        EXPECT_EQ(read_file(report_path()), demo_report()) << c.input;
    }
}

// A layout with findings: they follow the last question on the console,
// under the name of each solution that has any, and lead that solution's
// section in the report.
TEST_F(Program, FindingsOnTheConsoleAndInTheReport) {
    const std::string note =
        "NOTE: At phi = 0.000 deg the cut misses the outer hole by 0.358 in; for a cut tangent "
        "to both holes rotate the table by phi = -22.635 deg and offset it by x = -0.037 in plus "
        "half the cutter diameter.";
    const std::string rounds =
        "NOTE: This solution rounds the rotation for a cut tangent to both holes (phi = -22.635 "
        "deg), not the search's (phi = 0.000 deg).";
    const std::string inner = "WARNING: The spokes have no width at the inner holes ";
    const std::string outer = "WARNING: The spokes have no width at the outer holes ";
    // 24 spokes stand 15 degrees apart, and holes 3 degrees off each spoke's centre line leave 15
    // - 2 * 3 = 9 degrees between the two in a web space: 2 * 1.367 * sin(4.5 deg) = 0.215 in,
    // less than the 0.500 in hole diameter. As 3 degrees is already whole, this finding reads the
    // same in both solutions.
    const std::string overlap =
        "WARNING: The two outer holes of a web space overlap (centres 0.215 in apart, holes "
        "0.500 in).\n";
    const struct {
        const char* input;
        // Notes alone leave the status at 0; the case with warnings expects 3.
        int status;
        // The console text is the complete end of the output, with plain line breaks. The two
        // leads are only the opening of each section and carry CR LF, as they are compared with
        // the report's raw bytes.
        std::string console, exact_lead, nearest_lead;
    } cases[] = {
        {"\n\n\n\n\n\n25\n", 0,
         "\nExact solution:\n" + note + "\nNearest integral angle solution:\n" + rounds + "\n" +
             kDone,
         note + "\r\n\r\nNumber of spokes = 6\r\n", rounds + "\r\n\r\nNumber of spokes = 6\r\n"},
        {"24\n\n\n0.5\n0.5\n\n3\n", 3,
         "\nExact solution:\n" + inner + "(inner spoke width -0.385 in).\n" + outer +
             "(outer spoke width -0.357 in).\n" + overlap + "NOTE: At phi = 0.000 deg the cut "
             "misses the outer hole by 0.014 in; for a cut tangent to both holes rotate the table "
             "by phi = -0.870 deg and offset it by x = -0.199 in plus half the cutter diameter.\n"
             "Nearest integral angle solution:\n"
             "NOTE: This solution rounds the rotation for a cut tangent to both holes (phi = "
             "-0.870 deg), not the search's (phi = 0.000 deg).\n" +
             inner + "(inner spoke width -0.390 in).\n" + outer +
             "(outer spoke width -0.357 in).\n" + overlap + kDone,
         inner + "(inner spoke width -0.385 in).\r\n",
         "NOTE: This solution rounds the rotation for a cut tangent to both holes (phi = -0.870 "
         "deg), not the search's (phi = 0.000 deg).\r\n" + inner +
             "(inner spoke width -0.390 in).\r\n"},
    };
    for (const auto& c : cases) {
        ProgramRun r = run_program(dir, c.input);
        EXPECT_EQ(r.status, c.status) << c.input;
        // Has to stop the test: with a shorter output the subtraction below would wrap round and
        // substr would throw.
        ASSERT_GE(r.output.size(), c.console.size());
        EXPECT_EQ(r.output.substr(r.output.size() - c.console.size()), c.console);
        const std::string report = read_file(report_path());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(report.rfind(c.exact_lead, 0), 0u) << report.substr(0, 300);
        const std::size_t after = report.find(crlf(kBanner));
        // Without this stop, a missing banner would make the sum below wrap to a small offset and
        // compare an unrelated part of the report.
        ASSERT_NE(after, std::string::npos);
        EXPECT_EQ(report.substr(after + crlf(kBanner).size(), c.nearest_lead.size()),
                  c.nearest_lead);
    }
}

// Blank lines come back as empty strings, so line numbers in two reports still correspond. Text
// after the last CR LF is left out.
std::vector<std::string> crlf_lines(const std::string& report) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(report.substr(at, end - at));
    return lines;
}

// A length as the report prints it: "%.3lf" then the unit, at the end of the
// line or before a blank.  `from` and `to` bound the number.
bool find_length(const std::string& line, const std::string& unit, std::size_t& from,
                 std::size_t& to) {
    // Goes on past a false match, since " in" also begins words such as " inner"; the check on the
    // next character turns those down.
    for (std::size_t at = line.find(unit); at != std::string::npos; at = line.find(unit, at + 1)) {
        const std::size_t after = at + unit.size();
        if (after != line.size() && line[after] != ' ') continue;
        // Three decimals put the point four characters before the unit's blank. In "0.440 in" the
        // blank is at 5 and the point at 1; a smaller position leaves no room for a digit before
        // the point.
        if (at < 5 || line[at - 4] != '.') continue;
        std::size_t start = at - 4;
        // Walks left from the point over digits and a minus sign, so "-0.037 in" is bounded from
        // its sign. The cast matters because isdigit is undefined for negative char values.
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(line[start - 1])) ||
                             line[start - 1] == '-'))
            --start;
        from = start;
        to = at;
        return true;
    }
    return false;
}

// The demonstration in millimetres lays out the same wheel: each length is
// 25.4 times the inch report's to the printed rounding, and each angle and
// table setting reads the same.
TEST_F(Program, MillimetreDemonstration) {
    // The inch report must exist and be read before the second run, which writes to the same path.
    ASSERT_EQ(run_program(dir, kDemoInput).status, 0);
    const std::vector<std::string> inch = crlf_lines(read_file(report_path()));
    ProgramRun r = run_program(dir, kDemoInput, {"--mm"});
    ASSERT_EQ(r.status, 0) << r.output;
    // The defaults are converted too: 1.367 * 25.4 = 34.7218.
    EXPECT_NE(r.output.find("Radius on which outer holes are located [34.7218 mm] ? "),
              std::string::npos);
    const std::vector<std::string> mm = crlf_lines(read_file(report_path()));
    // Stops here on a mismatch, because the loop indexes both reports by the same line number.
    ASSERT_EQ(mm.size(), inch.size());
    int lengths = 0;
    for (std::size_t i = 0; i < inch.size(); ++i) {
        std::size_t in_from, in_to, mm_from, mm_to;
        if (!find_length(inch[i], " in", in_from, in_to)) {
            EXPECT_EQ(mm[i], inch[i]) << "line " << i + 1;
            continue;
        }
        // "... = 0.440 in" becomes "... = 11.176 mm", the text around it unchanged.
        ASSERT_TRUE(find_length(mm[i], " mm", mm_from, mm_to)) << mm[i];
        EXPECT_EQ(mm[i].substr(0, mm_from), inch[i].substr(0, in_from));
        // Both units are three characters with their blank, so the same step passes either one.
        EXPECT_EQ(mm[i].substr(mm_to + 3), inch[i].substr(in_to + 3));
        // Each printed number may be off by half its last digit. The inch error grows by the
        // conversion, so the two may differ by 0.0005 + 25.4 * 0.0005 = 0.0132 mm.
        EXPECT_NEAR(std::stod(mm[i].substr(mm_from, mm_to - mm_from)),
                    25.4 * std::stod(inch[i].substr(in_from, in_to - in_from)),
                    0.0005 + 25.4 * 0.0005)
            << mm[i];
        ++lengths;
    }
    // Guards against a length line missing from both reports, which the line-by-line comparison
    // would not notice.
    EXPECT_EQ(lengths, 2 * 9); // R1, R2, both diameters, d2, both widths, W and x
}

TEST_F(Program, ReportThatCannotBeOpened) {
    // A directory in the report's place makes opening it fail even for root, whom file permissions
    // would not stop.
    ASSERT_EQ(mkdir(report_path().c_str(), 0755), 0);
    ProgramRun r = run_program(dir, kDemoInput);
    EXPECT_EQ(r.status, 1);
    // No question appears in the output, so the report is opened before anything is asked.
    EXPECT_EQ(r.output, kTitle + "FAILED TO OPEN OUTPUT FILE: FLYWHEEL.OUT\n" +
                            "flywheel: FLYWHEEL.OUT: Is a directory\n");
}

TEST_F(Program, ReportThatCannotBeWrittenIsAFailure) {
    // On Linux /dev/full opens normally and refuses writes for lack of space. The questions are
    // therefore all asked, and the failure shows only afterwards, on a line of its own.
    ASSERT_EQ(symlink("/dev/full", report_path().c_str()), 0);
    ProgramRun r = run_program(dir, kDemoInput);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, kTitle + kFirstFive + kNotes + kOffsetQ + kAngleQ +
                            "\nFAILED TO WRITE OUTPUT FILE: FLYWHEEL.OUT\n" +
                            "flywheel: FLYWHEEL.OUT: No space left on device\n");
}

TEST_F(Program, HelpAndVersionLeaveTheReportAlone) {
    // Neither option may touch an existing report, so its text has to come through both runs
    // unchanged.
    write_file(report_path(), "earlier report");
    for (const char* arg : {"--help", "--version"}) {
        ProgramRun r = run_program(dir, "", {arg});
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_EQ(read_file(report_path()), "earlier report") << arg;
        EXPECT_EQ(r.output.find("Number of spokes ["), std::string::npos) << arg;
    }
    EXPECT_NE(run_program(dir, "", {"--help"}).output.find("Exit status"), std::string::npos);
    EXPECT_EQ(run_program(dir, "", {"--version"}).output.rfind("flywheel ", 0), 0u);
}

} // namespace
