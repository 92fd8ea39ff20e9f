// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "demo_layout.h"
#include "drawing.h"
#include "draw/sheet.h"
#include "draw/svg.h"
#include "layout/report_format.h"
#include "layout/solution.h"
#include "report_capture.h"

namespace {

// The sheet as SVG text, drawn on a fixed date; empty when a write failed.
std::string svg_of(const Drawing& d, int ratio) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    if (out == nullptr) return "";
    const bool written = write_svg(out, d, SheetInfo{"FLYWHEEL.OUT", "2026-12-22", ratio});
    std::fclose(out);
    std::string svg = written ? std::string(data, size) : std::string();
    std::free(data);
    return svg;
}

double setting_of(Point p) {
    double a = std::atan2(p.x, p.y) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
}


// Every listed cut, the drawing turned by its setting as the table turns it,
// runs parallel to the mill's y axis at the listed offset between the listed
// y positions; the +x edges come first by setting, then the -x edges.
void expect_cut_list_machines(const Drawing& d, int ratio, const std::string& where) {
    ASSERT_EQ(d.cut_list.size(), d.cuts.size()) << where;
    std::vector<bool> listed(d.cuts.size(), false);
    int sign_changes = 0;
    for (std::size_t i = 0; i < d.cut_list.size(); ++i) {
        const CutEntry& c = d.cut_list[i];
        const CutTexts t = cut_texts(d, c, ratio);
        EXPECT_EQ(c.number, static_cast<int>(i) + 1) << where;
        ASSERT_LT(c.cut, d.cuts.size()) << where;
        EXPECT_FALSE(listed[c.cut]) << where << " C" << c.number;
        listed[c.cut] = true;
        EXPECT_GE(c.setting, 0) << where;
        EXPECT_LT(c.setting, 360) << where;
        EXPECT_NEAR(std::stod(t.setting), c.setting, 0.0005) << where;
        const Point a = turn_point(d.cuts[c.cut].a, -c.setting);
        const Point b = turn_point(d.cuts[c.cut].b, -c.setting);
        // Parallel to y to the printing's rounding: the holes are drawn at
        // their printed sizes, the setting is the title block's phi's.
        EXPECT_NEAR(b.x, a.x, 0.002 * d.per_inch) << where << " C" << c.number;
        // "0.147", "-0.147"; with a cutter "0.147+0.063=0.210", "-(0.147+0.063)=-0.210".
        const double x = d.cutter > 0 && !c.plus ? -std::stod(t.offset.substr(2))
                                                 : std::stod(t.offset);
        // The listed offset is the report's x, which the cut drawn at the
        // holes' printed sizes meets to the printing's rounding.
        EXPECT_NEAR(a.x, x, 0.002 * d.per_inch) << where << " C" << c.number << " " << t.offset;
        EXPECT_NEAR(a.y, std::stod(t.from), 0.0005) << where << " C" << c.number;
        EXPECT_NEAR(b.y, std::stod(t.to), 0.0005) << where << " C" << c.number;
        EXPECT_GT(b.y, a.y) << where;
        // The spoke's centre line turned by the setting stands phi off the y
        // axis: the setting is the spoke's angle less phi, or plus it; the
        // title block's phi exactly, or the drawn cut's, which the printing
        // of the holes moves off it a little.
        const double spoke = 360.0 / d.section.layout.spokes * static_cast<double>(c.cut / 2);
        const double read_phi =
            std::stod(d.phi_noted ? d.section.noted_phi : d.section.printed.phi);
        const double read = spoke + (c.plus ? -read_phi : read_phi);
        const double drawn = spoke + (c.plus ? -d.phi : d.phi);
        const double off_read = std::fabs(std::remainder(c.setting - read, 360.0));
        const double off_drawn = std::fabs(std::remainder(c.setting - drawn, 360.0));
        EXPECT_TRUE(off_read < 1e-9 || off_drawn < 0.05)
            << where << " C" << c.number << ": " << off_read << " off the read phi, " << off_drawn
            << " off the drawn one";
        if (i > 0) {
            const CutEntry& before = d.cut_list[i - 1];
            sign_changes += before.plus != c.plus;
            if (before.plus == c.plus) {
                EXPECT_GT(c.setting, before.setting) << where;
            }
            EXPECT_TRUE(before.plus || !c.plus) << where;
        }
    }
    EXPECT_EQ(sign_changes, 1) << where;
}

struct DrawCase {
    const char* name;
    FlywheelLayout layout;
    bool nearest;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class Geometry : public testing::TestWithParam<DrawCase> {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(parse_report(report_for(GetParam().layout), "FLYWHEEL.OUT", GetParam().nearest,
                                 section, error))
            << error;
        ASSERT_TRUE(compute_drawing(section, 0, drawing, error)) << error;
    }
    ReportSection section;
    Drawing drawing;
};

TEST_P(Geometry, CountsFollowTheSpokes) {
    const int n = section.layout.spokes;
    int inner = 0, outer = 0;
    for (const Hole& h : drawing.holes)
        (h.inner ? inner : outer)++;
    EXPECT_EQ(inner, n);
    EXPECT_EQ(outer, 2 * n);
    EXPECT_EQ(drawing.cuts.size(), 2u * n);
    EXPECT_EQ(drawing.centre_lines.size(), 1u * n);
    EXPECT_EQ(drawing.openings.size(), 1u * n);
    EXPECT_EQ(drawing.labels.size(), 3u * n);
}

// Each cut touches the inner hole and the outer hole it joins: the line lies
// at the hole radius from both centres, within the report's three decimals.
TEST_P(Geometry, CutsAreTangentToTheHolesTheyJoin) {
    const int n = section.layout.spokes;
    for (int k = 0; k < n; ++k) {
        const Segment& plus = spoke_cut(drawing, k, true);
        const Segment& minus = spoke_cut(drawing, k, false);
        const Hole& inner_after = inner_hole(drawing, k); // the web space after spoke k
        const Hole& inner_before = inner_hole(drawing, (k + n - 1) % n); // and the one before
        const Hole& outer_after = outer_hole(drawing, k, false);
        const Hole& outer_before = outer_hole(drawing, (k + n - 1) % n, true);
        EXPECT_NEAR(distance_to_line(inner_after.centre, plus), inner_after.radius, 2e-3) << k;
        EXPECT_NEAR(distance_to_line(outer_after.centre, plus), outer_after.radius, 2e-3) << k;
        EXPECT_NEAR(distance_to_line(inner_before.centre, minus), inner_before.radius, 2e-3) << k;
        EXPECT_NEAR(distance_to_line(outer_before.centre, minus), outer_before.radius, 2e-3) << k;
        // The cut's ends are the points where it touches the holes.
        EXPECT_NEAR(std::hypot(plus.a.x - inner_after.centre.x, plus.a.y - inner_after.centre.y),
                    inner_after.radius, 1e-9);
        EXPECT_NEAR(std::hypot(plus.b.x - outer_after.centre.x, plus.b.y - outer_after.centre.y),
                    outer_after.radius, 1e-9);
    }
}

// The holes stand where the report's table settings put them.
TEST_P(Geometry, HolesStandAtTheTableSettings) {
    const int n = section.layout.spokes;
    ASSERT_EQ(section.inner_settings.size(), 1u * n);
    ASSERT_EQ(section.outer_settings.size(), 2u * n);
    for (int i = 0; i < 3 * n; ++i) {
        const Hole& h = drawing.holes[i];
        const std::string& listed =
            h.inner ? section.inner_settings[i] : section.outer_settings[i - n];
        EXPECT_NEAR(setting_of(h.centre), std::stod(listed), 5e-3) << listed;
        EXPECT_EQ(h.setting_text, listed);
        const double R = h.inner ? section.layout.R1 : section.layout.R2;
        EXPECT_NEAR(std::hypot(h.centre.x, h.centre.y), R, 1e-9);
    }
}

TEST_P(Geometry, LabelsClearTheHolesAndEachOther) {
    for (const SettingLabel& l : drawing.labels)
        EXPECT_GT(l.radius, drawing.rim);
    EXPECT_GE(drawing.font, 0.06);
    EXPECT_GT(drawing.extent, drawing.labels[0].radius);
}

TEST_P(Geometry, CutListSettingsBringEachCutParallelToY) {
    expect_cut_list_machines(drawing, 0, GetParam().name);
    for (double cutter : {0.05, 0.125}) {
        Drawing with;
        std::string error;
        if (!compute_drawing(section, cutter * drawing.per_inch, with, error)) continue;
        expect_cut_list_machines(with, 90, GetParam().name + std::string(" cutter"));
        for (const CutEntry& c : with.cut_list) {
            const CutTexts t = cut_texts(with, c, 90);
            EXPECT_NE(t.handwheel.find('+'), std::string::npos);
            // The dial offset is x + D/2 for the +x edges and -(x + D/2) for
            // the others, summed as printed.
            const double x = std::stod(t.offset.substr(c.plus ? 0 : 2));
            EXPECT_EQ(t.offset.rfind("-(", 0) == 0, !c.plus) << t.offset;
            const double half = std::stod(printed_decimal(with.cutter / 2));
            EXPECT_NEAR(std::stod(t.dial), (c.plus ? 1 : -1) * (x + half), 1e-9) << t.offset;
        }
    }
}

// The whole-degree solution is there so that every setting is a whole
// degree: its cuts are set at the spoke centre lines less and plus its phi,
// not at the few thousandths the printed R1 tilts the drawn cut by.
TEST(Geometry, WholeDegreeCutsAreSetAtWholeDegrees) {
    for (int spokes : {4, 6, 9, 12}) {
        ReportSection section;
        Drawing d;
        std::string error;
        ASSERT_TRUE(parse_report(report_for(inputs(spokes, 0.44, 1.367, 0.1875, 0.1875, 7)),
                                 "FLYWHEEL.OUT", true, section, error))
            << error;
        ASSERT_TRUE(compute_drawing(section, 0, d, error)) << error;
        const double phi = std::stod(section.printed.phi);
        ASSERT_EQ(phi, std::floor(phi)) << spokes;
        for (const CutEntry& c : d.cut_list) {
            const CutTexts t = cut_texts(d, c, 40);
            EXPECT_EQ(c.setting, std::floor(c.setting)) << spokes << " spokes C" << c.number;
            EXPECT_EQ(t.setting.substr(t.setting.size() - 4), ".000") << t.setting;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Geometry,
    testing::Values(DrawCase{"demo", demo_inputs(), false},
                    DrawCase{"demo_nearest", demo_inputs(), true},
                    DrawCase{"one_spoke", inputs(1, 0.44, 1.367, 0.1875, 0.1875, 7), false},
                    DrawCase{"seven_spokes", inputs(7, 0.44, 1.367, 0.1875, 0.1875, 7), false},
                    DrawCase{"thirteen_nearest", inputs(13, 1.5, 4, 0.25, 0.375, 5), true},
                    DrawCase{"twenty_four_large", inputs(24, 12, 20, 1, 1.5, 3), false},
                    DrawCase{"twenty_four_small", inputs(24, 0.3, 0.5, 0.05, 0.05, 3), false}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(Geometry, RecordsThatCannotBeDrawnAreRefused) {
    const FlywheelLayout bad[] = {inputs(0, 0.44, 1.367, 0.1875, 0.1875, 7),
                                  inputs(6, -0.44, 1.367, 0.1875, 0.1875, 7),
                                  inputs(6, 0.44, 1.367, -0.1875, 0.1875, 7)};
    for (const FlywheelLayout& L : bad) {
        ReportSection s{};
        s.layout = L;
        s.layout.r1 = L.D1 / 2;
        s.layout.r2 = L.D2 / 2;
        Drawing d;
        std::string error;
        EXPECT_FALSE(compute_drawing(s, 0, d, error));
        EXPECT_FALSE(error.empty());
    }
}

// The drawing holds one hole per listed setting, none added: a theta2 that
// rounds to 0 in the whole-degree solution lists the hole at 0 once, and no
// hole is drawn at 360 beside it.
TEST(Geometry, OneHolePerListedSetting) {
    const struct {
        FlywheelLayout layout;
        bool nearest;
    } cases[] = {
        {inputs(6, 0.44, 1.367, 0.1875, 0.1875, 0.3), true},
        {inputs(6, 0.44, 1.367, 0.1875, 0.1875, 0.3), false},
        {demo_inputs(), false},
        {inputs(13, 1.5, 4, 0.25, 0.375, 5), true},
    };
    for (const auto& c : cases) {
        ReportSection s;
        std::string error;
        ASSERT_TRUE(parse_report(report_for(c.layout), "FLYWHEEL.OUT", c.nearest, s, error))
            << error;
        Drawing d;
        ASSERT_TRUE(compute_drawing(s, 0, d, error)) << error;
        ASSERT_EQ(d.holes.size(), s.inner_settings.size() + s.outer_settings.size());
        ASSERT_EQ(d.labels.size(), d.rim_labels ? d.holes.size() : 0u);
        std::vector<std::string> listed = s.inner_settings;
        listed.insert(listed.end(), s.outer_settings.begin(), s.outer_settings.end());
        for (std::size_t i = 0; i < d.holes.size(); ++i) {
            EXPECT_EQ(d.holes[i].setting_text, listed[i]) << i;
            EXPECT_EQ(d.holes[i].number, static_cast<int>(i) + 1);
            EXPECT_NEAR(setting_of(d.holes[i].centre), std::fmod(std::stod(listed[i]), 360), 5e-3)
                << listed[i];
            if (d.rim_labels) {
                EXPECT_EQ(d.labels[i].text.find("360.000"), std::string::npos)
                    << d.labels[i].text;
            }
        }
    }
}

// The labels take at most 2 in beyond the rim: holes too close for that are
// numbered beside themselves, their settings in the hole list alone.
TEST(Geometry, LabelRingBounded) {
    const struct {
        FlywheelLayout layout;
        bool labelled;
    } cases[] = {
        {demo_inputs(), true},
        {inputs(6, 0.44, 1.367, 0.1875, 0.1875, 0.3), false},
        {inputs(2, 0.44, 1.367, 0.1875, 0.1875, 89.4), false},
        {inputs(6, 0.44, 1.367, 0.1875, 0.1875, 29.4), false},
        {inputs(24, 12, 20, 1, 1.5, 3), true},
    };
    for (const auto& c : cases) {
        ReportSection s;
        std::string error;
        ASSERT_TRUE(parse_report(report_for(c.layout), "FLYWHEEL.OUT", false, s, error)) << error;
        Drawing d;
        ASSERT_TRUE(compute_drawing(s, 0, d, error)) << error;
        EXPECT_EQ(d.rim_labels, c.labelled) << c.layout.theta2;
        EXPECT_EQ(d.labels.empty(), !c.labelled);
        EXPECT_LE(d.extent - d.rim, 2.0 * d.per_inch + 1e-9) << c.layout.theta2;
        EXPECT_EQ(d.holes.size(), s.inner_settings.size() + s.outer_settings.size());
    }
}

// The layout check's lines lead a section; they are read strictly and
// boxed at the top of the sheet.
TEST(Findings, ReadWithTheirSectionAndBoxed) {
    const std::string report = report_for(inputs(24, 0.44, 1.367, 0.5, 0.5, 3));
    for (bool nearest : {false, true}) {
        ReportSection s;
        std::string error;
        ASSERT_TRUE(parse_report(report, "FLYWHEEL.OUT", nearest, s, error)) << error;
        // Either section: no spoke width at either circle, the outer holes
        // overlapping, and a NOTE (the exact one's cut misses the outer hole,
        // the whole-degree one rounds the rotation).
        EXPECT_EQ(s.findings.size(), 4u);
        EXPECT_TRUE(s.has_warning);
        Drawing d;
        ASSERT_TRUE(compute_drawing(s, 0, d, error)) << error;
        const std::string svg = svg_of(d, 0);
        ASSERT_FALSE(svg.empty());
        EXPECT_NE(svg.find("<g id=\"findings\">"), std::string::npos);
        EXPECT_NE(svg.find("WARNING: The spokes have no width at the inner holes"),
                  std::string::npos);
    }
    // A NOTE alone is no warning.
    ReportSection s;
    std::string error;
    ASSERT_TRUE(parse_report(report_for(inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25)),
                             "FLYWHEEL.OUT", false, s, error))
        << error;
    ASSERT_EQ(s.findings.size(), 1u);
    EXPECT_FALSE(s.has_warning);
}

TEST(Findings, DamagedFindingIsRefused) {
    const std::string report = report_for(inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25));
    const struct {
        std::string from, to, message;
    } cases[] = {
        {"NOTE: At phi", "NOTE: At psi", "FLYWHEEL.OUT:1: not a finding of the layout check"},
        {"0.358 in;", "0.36 in;", "FLYWHEEL.OUT:1: not a finding of the layout check"},
        {"0.358 in;", "0.358 mm;", "FLYWHEEL.OUT:1: not a finding of the layout check"},
        {"diameter.\r\n\r\n", "diameter.\r\n", "FLYWHEEL.OUT:2: expected an empty line"},
    };
    for (const auto& c : cases) {
        std::string damaged = report;
        damaged.replace(damaged.find(c.from), c.from.size(), c.to);
        ReportSection s;
        std::string error;
        EXPECT_FALSE(parse_report(damaged, "FLYWHEEL.OUT", false, s, error)) << c.to;
        EXPECT_EQ(error, c.message) << c.to;
    }
}

// A section whose NOTE found the search's rotation wrong is drawn at the
// NOTE's rotation: every drawn cut touches both holes it joins, and the
// title block gives the NOTE's phi and x with the search's beside them.
TEST(NoteRotation, CutsDrawnAtTheSpokeEdge) {
    std::mt19937 random(97531);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    int noted = 0;
    for (int i = 0; i < 600 && noted < 60; ++i) {
        const int spokes = std::uniform_int_distribution<int>(3, 24)(random);
        const double R2 = uniform(1, 10), R1 = uniform(0.2, 0.8) * R2;
        const FlywheelLayout given = inputs(spokes, R1, R2, uniform(0.01, 0.05) * R2,
                                            uniform(0.01, 0.05) * R2,
                                            uniform(0.1, 0.9) * 180.0 / spokes);
        ReportSection s;
        std::string error;
        const std::string report = report_for(given);
        if (!parse_report(report, "FLYWHEEL.OUT", false, s, error)) {
            // Only a report with figures that are not numbers is not drawn.
            EXPECT_NE(report.find("WARNING: The solution holds values that are not finite"),
                      std::string::npos)
                << error;
            continue;
        }
        if (s.noted_phi.empty()) continue;
        Drawing d;
        if (!compute_drawing(s, 0, d, error)) continue;
        ++noted;
        ASSERT_TRUE(d.phi_noted);
        expect_cut_list_machines(d, 0, "noted " + std::to_string(i));
        // The holes stand at the printed figures, so the drawn rotation is the
        // spoke edge's for those: the NOTE's, to the printing's rounding.
        EXPECT_NEAR(d.phi, std::stod(s.noted_phi), 0.1) << i;
        for (int k = 0; k < spokes; ++k) {
            const Segment& cut = spoke_cut(d, k, true);
            EXPECT_NEAR(distance_to_line(inner_hole(d, k).centre, cut), inner_hole(d, k).radius,
                        0.0005)
                << i << " spoke " << k;
            EXPECT_NEAR(distance_to_line(outer_hole(d, k, false).centre, cut),
                        outer_hole(d, k, false).radius, 0.0005)
                << i << " spoke " << k;
        }
    }
    EXPECT_GT(noted, 10);
}

TEST(NoteRotation, TitleBlockGivesTheNotesRotation) {
    ReportSection s;
    std::string error;
    ASSERT_TRUE(parse_report(report_for(inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25)),
                             "FLYWHEEL.OUT", false, s, error))
        << error;
    EXPECT_EQ(s.noted_phi, "-22.635");
    EXPECT_EQ(s.noted_x, "-0.037");
    Drawing d;
    ASSERT_TRUE(compute_drawing(s, 0.1, d, error)) << error;
    const std::string svg = svg_of(d, 90);
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("phi -22.635 deg (the NOTE's; the search gave 0.000)"),
              std::string::npos)
        << svg.substr(0, 2000);
    EXPECT_NE(svg.find("x -0.037 in plus half the cutter diameter"), std::string::npos);
    EXPECT_NE(svg.find("set the dial offset to x + D/2 = -0.037 + 0.050 = 0.013 in"),
              std::string::npos);
    // The whole-degree section rounds the NOTE's rotation itself: drawn as printed.
    ReportSection nearest;
    ASSERT_TRUE(parse_report(report_for(inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25)),
                             "FLYWHEEL.OUT", true, nearest, error));
    EXPECT_TRUE(nearest.noted_phi.empty());
}

// The drawing's atan2 and hypot: the C library's quadrants and signed zeros
// exactly, and its values within a few ulps (long double's atan2 and hypot,
// some bits better than double's, are the reference).
TEST(PlaneMath, AngleAndLengthAsTheLibraryGivesThem) {
    constexpr double kPi = std::numbers::pi;
    const struct {
        double y, x, angle;
    } exact[] = {
        {0.0, 1.0, 0.0},     {-0.0, 1.0, -0.0},  {0.0, -1.0, kPi},   {-0.0, -1.0, -kPi},
        {1.0, 0.0, kPi / 2}, {-1.0, 0.0, -kPi / 2}, {0.0, 0.0, 0.0},  {-0.0, -0.0, -kPi},
        {0.0, -0.0, kPi},    {-0.0, 0.0, -0.0},
    };
    for (const auto& c : exact) {
        const double got = plane_angle(c.y, c.x);
        EXPECT_EQ(got, c.angle) << c.y << ", " << c.x;
        EXPECT_EQ(std::signbit(got), std::signbit(c.angle)) << c.y << ", " << c.x;
    }
    EXPECT_EQ(plane_length(3, -4), 5);
    EXPECT_EQ(plane_length(0, -0.0), 0);
    EXPECT_EQ(plane_length(1e300, 1e300), std::hypot(1e300, 1e300)); // no overflow
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<> side(-50, 50);
    int far_angles = 0, far_lengths = 0;
    for (int i = 0; i < 200'000; ++i) {
        const double y = side(rng), x = side(rng);
        const double angle = plane_angle(y, x), length = plane_length(y, x);
        const auto want_angle = static_cast<double>(std::atan2(static_cast<long double>(y), x));
        const auto want_length = static_cast<double>(std::hypot(static_cast<long double>(y), x));
        far_angles += std::fabs(angle - want_angle) > 4 * std::fabs(want_angle) * 0x1p-53;
        far_lengths += std::fabs(length - want_length) > 2 * want_length * 0x1p-53;
    }
    EXPECT_EQ(far_angles, 0);
    EXPECT_EQ(far_lengths, 0);
}

// The SVG path of one arc from a about c to b: its large-arc flag.
int large_arc_flag(Point c, Point a, Point b) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    if (out == nullptr) return -1;
    SvgContext context{out, 1};
    const Canvas canvas = svg_element_canvas(context, unit_info(LengthUnit::Inch));
    Outline o{a, {}};
    o.steps.push_back({b, true, c, 1});
    canvas.outline(canvas.context, Ink::Opening, o);
    std::fclose(out);
    const std::string path(data, size);
    std::free(data);
    const std::size_t arc = path.find(" A");
    if (arc == std::string::npos) return -1;
    int flag = -1;
    double r;
    std::sscanf(path.c_str() + arc, " A%lf %lf 0 %d", &r, &r, &flag);
    return flag;
}

// Clockwise on the sheet (y down) through more than half a circle or not,
// decided exactly even for the arcs of very nearly half a circle that a
// hole's tangent points across its diameter give (these from a layout whose
// flag the angles' rounding once got wrong).
TEST(PlaneMath, ArcFlagsByTheExactSide) {
    const struct {
        Point c, a, b;
        int large;
    } cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 0},
        {{0, 0}, {1, 0}, {0, -1}, 1},
        {{2, 2}, {3, 2}, {1, 2.000001}, 0},
        {{2, 2}, {3, 2}, {1, 1.999999}, 1},
        {{0x1.80e093a959a2dp+6, 0x1.b0413e1b3f19ap+7},
         {0x1.701518a710694p+6, 0x1.d4a0ca676181ep+7},
         {0x1.91ac0eaba2dc7p+6, 0x1.8be1b1cf1cb15p+7}, 1}, // 4e-16 past half a turn
        {{0x1.df1f6c56a65d2p+6, 0x1.b0413e1b3f19ap+7},
         {0x1.ce53f1545d23bp+6, 0x1.8be1b1cf1cb15p+7},
         {0x1.efeae758ef96bp+6, 0x1.d4a0ca676181ep+7}, 0}, // 2e-15 short of it
    };
    for (const auto& k : cases)
        EXPECT_EQ(large_arc_flag(k.c, k.a, k.b), k.large) << k.a.x << ", " << k.a.y;
}

} // namespace
