// SPDX-License-Identifier: MIT
// Reading a report back: strictly, line by line, with the lists checked
// against the section's own figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_layout.h"
#include "report_capture.h"
#include "report_reader.h"

namespace {

ReportSection section_of(const FlywheelLayout& layout, bool nearest = false) {
    ReportSection s;
    std::string error;
    EXPECT_TRUE(parse_report(report_for(layout), "FLYWHEEL.OUT", nearest, s, error)) << error;
    return s;
}

struct Damage {
    const char* name;
    std::string (*damage)(std::string);
    const char* message;
};

void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class StrictReading : public testing::TestWithParam<Damage> {};

TEST_P(StrictReading, NamesTheFileAndLine) {
    const std::string report = GetParam().damage(report_for(demo_inputs()));
    ReportSection s;
    std::string error;
    EXPECT_FALSE(parse_report(report, "FLYWHEEL.OUT", false, s, error));
    EXPECT_EQ(error.substr(0, std::string(GetParam().message).size()), GetParam().message);
}

std::string replace_once(std::string s, const std::string& from, const std::string& to) {
    return s.replace(s.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, StrictReading,
    testing::Values(
        Damage{"empty", [](std::string) { return std::string(); },
               "FLYWHEEL.OUT:1: the report ends here; expected \"Number of spokes = <count>\""},
        Damage{"not_a_report", [](std::string) { return std::string("hello\r\n"); },
               "FLYWHEEL.OUT:1: expected \"Number of spokes = <count>\""},
        Damage{"cut_short", [](std::string s) { return s.substr(0, 200); },
               "FLYWHEEL.OUT:5: expected \"Diameter of outer holes (2*r2) = <number> in\""},
        Damage{"two_decimals", [](std::string s) { return replace_once(s, "0.440", "0.44"); },
               "FLYWHEEL.OUT:2: \"0.44\" is not a number as flywheel writes it"},
        Damage{
            "missing_line",
            [](std::string s) { return replace_once(s, "parallel to the mill y axis.\r\n", ""); },
            "FLYWHEEL.OUT:17: expected \"parallel to the mill y axis.\""},
        Damage{"bad_setting", [](std::string s) { return replace_once(s, "150.000", "150.0x0"); },
               "FLYWHEEL.OUT:23: expected a table setting"},
        Damage{"no_banner",
               [](std::string s) {
                   return replace_once(s, "***** NEAREST INTEGRAL ANGLE SOLUTION *****", "*****");
               },
               "FLYWHEEL.OUT:43: expected \"***** NEAREST INTEGRAL ANGLE SOLUTION *****\""},
        Damage{"trailing", [](std::string s) { return s + "more\r\n"; },
               "FLYWHEEL.OUT:86: expected the end of the report"},
        Damage{"not_a_number",
               [](std::string s) { return replace_once(s, "= 6\r\n", "= six\r\n"); },
               "FLYWHEEL.OUT:1: \"six\" is not a number"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

std::vector<std::string> report_lines(const std::string& report) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(report.substr(at, end - at));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

bool is_setting(const std::string& line) {
    return !line.empty() && line.find(' ') == std::string::npos && line.find('.') != std::string::npos;
}

// Every setting line deleted, and every setting changed (by a degree, or by
// the least the report shows), in both sections of two layouts: each is
// refused at a line of the damaged list, never drawn with labels moved.
TEST(DamagedLists, EverySettingDeletedOrChanged) {
    const FlywheelLayout layouts[] = {demo_inputs(), inputs(7, 0.44, 1.367, 0.1875, 0.1875, 0)};
    for (const FlywheelLayout& layout : layouts) {
        const std::vector<std::string> lines = report_lines(report_for(layout));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!is_setting(lines[i])) continue;
            const double v = std::stod(lines[i]);
            std::vector<std::vector<std::string>> damaged(3, lines);
            damaged[0].erase(damaged[0].begin() + static_cast<long>(i));
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", v + 1);
            damaged[1][i] = text;
            std::snprintf(text, sizeof text, "%.3f", v + 0.002);
            damaged[2][i] = text;
            for (const auto& d : damaged) {
                for (bool nearest : {false, true}) {
                    ReportSection s;
                    std::string error;
                    EXPECT_FALSE(parse_report(joined(d), "FLYWHEEL.OUT", nearest, s, error))
                        << "line " << i + 1 << " " << lines[i];
                    EXPECT_EQ(error.rfind("FLYWHEEL.OUT:", 0), 0u) << error;
                }
            }
        }
    }
}

// Sums that fall a hair short of 360 are listed, and read back as listed.
TEST(DamagedLists, SettingsAtTheFullTurnAreSound) {
    ReportSection s;
    std::string error;
    EXPECT_TRUE(parse_report(report_for(inputs(13, 1.5, 4, 0.25, 0.375, 0)), "FLYWHEEL.OUT",
                             false, s, error))
        << error;
    EXPECT_EQ(s.outer_settings.back(), "360.000");
}

// Which of offset and angle was typed in, read from the report's figures.
TEST(Reading, WhetherTheOffsetOrTheAngleWasGiven) {
    const struct {
        FlywheelLayout layout;
        bool offset;
    } cases[] = {
        {demo_inputs(), false},
        {inputs(6, 0.44, 1.367, 0.1875, 0.1875, 0, 0.2), true},
        {inputs(8, 12, 20, 1, 1.5, 5), false},
        {inputs(8, 12, 20, 1, 1.5, 0, 1.5), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(section_of(c.layout).offset_given, c.offset);
        EXPECT_EQ(section_of(c.layout, true).offset_given, c.offset);
    }
}

} // namespace
