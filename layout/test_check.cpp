// SPDX-License-Identifier: MIT
// The layout check: each finding where it belongs, none on a sound layout,
// and the true rotation verified against the gap itself.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "demo_layout.h"
#include "check.h"
#include "geometry.h"
#include "solver.h"
#include "solution.h"
#include "report_writer.h"
#include "report_capture.h"

namespace {

// Random numbers for the layouts a property is tried on.
struct Uniform {
    std::mt19937 random;
    double operator()(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    }
    int whole(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
};

using K = FindingKind;

std::vector<K> kinds(const Findings& f) {
    std::vector<K> out;
    for (int i = 0; i < f.count; ++i)
        out.push_back(f.items[i].kind);
    return out;
}

struct CheckCase {
    const char* name;
    FlywheelLayout layout;
    std::vector<K> exact, nearest;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class Findings_ : public testing::TestWithParam<CheckCase> {};

TEST_P(Findings_, BothSolutions) {
    const CheckCase& c = GetParam();
    const Solutions s = solve_layout(c.layout);
    EXPECT_EQ(kinds(s.exact_findings), c.exact);
    EXPECT_EQ(kinds(s.nearest_findings), c.nearest);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Findings_,
    // The whole-degree solution solves R1 anew for the rounded rotation, which
    // mends some layouts and spoils others.  Each fault stands beside a sound
    // neighbour.
    testing::Values(
        CheckCase{"demo", demo_inputs(), {}, {}},
        // A spoke wider at the rim: the search stops at once at 0; the
        // whole-degree solution rounds the spoke edge's -22.635 instead.
        CheckCase{"demo_at_25_deg", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25),
                  {K::RotationMisses}, {K::RoundsTrueRotation}},
        // The search ends after its 0.1-degree sweep, 0.034 deg short.
        CheckCase{"large_wheel_coarse_search", inputs(6, 10.04, 20, 1, 1, 7),
                  {K::RotationMisses}, {K::RoundsTrueRotation}},
        CheckCase{"inner_circle_outside", inputs(6, 2, 1.367, 0.1875, 0.1875, 7),
                  {K::CirclesInverted, K::RotationMisses},
                  {K::RoundsTrueRotation, K::CirclesInverted}},
        CheckCase{"no_inner_width", inputs(6, 0.15, 1.367, 0.1875, 0.1875, 7),
                  {K::NoInnerWidth, K::RotationMisses},
                  {K::RoundsTrueRotation, K::NoInnerWidth}},
        CheckCase{"no_outer_width", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 2),
                  {K::NoOuterWidth}, {K::NoOuterWidth}},
        // Neighbouring web spaces' outer holes touch: a width of 1e-16.
        CheckCase{"outer_width_zero", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 0, 3.0 / 32),
                  {K::NoOuterWidth}, {}},
        CheckCase{"outer_width_just_positive", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 0, 0.0945),
                  {}, {}},
        // The whole-degree R1 grows past R2.
        CheckCase{"outer_holes_cross", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 40),
                  {K::OuterHolesCross, K::CutsCross, K::RotationMisses},
                  {K::RoundsTrueRotation, K::OuterHolesCross, K::CutsCross}},
        // The two outer holes of a web space overlap without crossing.
        CheckCase{"outer_holes_overlap", inputs(8, 1.4, 2, 0.25, 0.5, 16),
                  {K::OuterHolesOverlap}, {K::OuterHolesOverlap}},
        CheckCase{"outer_holes_apart", inputs(8, 1.4, 2, 0.25, 0.5, 14), {}, {}},
        CheckCase{"outer_holes_all_but_touch", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 29.99),
                  {K::OuterHolesOverlap, K::RotationMisses},
                  {K::RoundsTrueRotation, K::NotFinite}},
        CheckCase{"holes_overlap", inputs(6, 1.0, 1.367, 0.4, 0.4, 25),
                  {K::OuterHolesOverlap, K::HolesOverlap, K::RotationMisses},
                  {K::RoundsTrueRotation, K::OuterHolesOverlap, K::HolesOverlap}},
        CheckCase{"holes_overlap_across_spokes", inputs(24, 0.44, 1.367, 0.5, 0.5, 3),
                  {K::NoInnerWidth, K::NoOuterWidth, K::OuterHolesOverlap, K::RotationMisses},
                  {K::RoundsTrueRotation, K::NoInnerWidth, K::NoOuterWidth,
                   K::OuterHolesOverlap}},
        CheckCase{"no_rotation", inputs(6, 1.0, 1.367, 0.1, 0.95, 22),
                  {K::OuterHolesOverlap, K::HolesOverlap, K::NoRotation},
                  {K::MovesInnerCircle, K::OuterHolesOverlap}},
        // Two spokes: the cuts of a web space cross and dip into the hub.
        CheckCase{"two_spokes_cuts_cross", inputs(2, 2.8, 4, 0.25, 0.25, 20),
                  {K::CutsCross, K::CutIntoHub}, {K::CutsCross, K::CutIntoHub}},
        // Its neighbour is sound but for the search, whose window ends at 20 deg.
        CheckCase{"two_spokes_apart", inputs(2, 2.8, 4, 0.25, 0.25, 60), {K::RotationMisses},
                  {K::RoundsTrueRotation}},
        // The search's rotation is nearest the far-side tangent: the NOTE
        // names the spoke edge's root, not the nearest one.
        CheckCase{"two_spokes_far_side", inputs(2, 1.5, 4, 0.375, 1, 88),
                  {K::OuterHolesOverlap, K::RotationMisses},
                  {K::RoundsTrueRotation, K::OuterHolesOverlap}},
        // Finite answers overflow in the whole-degree solution.
        CheckCase{"overflow", inputs(22, 0.44, 1e308, 0.1875, 0.1875, 37),
                  {K::NoInnerWidth, K::OuterHolesCross, K::CutsCross, K::RotationMisses},
                  {K::RoundsTrueRotation, K::MovesInnerCircle, K::NoInnerWidth,
                   K::OuterHolesCross, K::CutsCross}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The demo at 25 degrees as a machinist would check it by hand: the root of
// R1 sin(30 + t) - R2 sin(25 + t) (equal hole radii) found by bisection in
// plain double arithmetic with pi, in the window -90 to 90.
TEST(TrueRotation, AgreesWithAnIndependentBisection) {
    FlywheelLayout L = inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25);
    solve_exact(L);
    auto gap = [](double t) {
        const double k = std::numbers::pi / 180;
        return 0.44 * std::sin((30 + t) * k) - 1.367 * std::sin((25 + t) * k);
    };
    double lo = -90, hi = 0;
    ASSERT_LT(gap(lo) * gap(hi), 0);
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (gap(mid) * gap(lo) > 0 ? lo : hi) = mid;
    }
    double phi;
    ASSERT_TRUE(true_rotation(L, L.phi, phi));
    EXPECT_NEAR(phi, lo, 1e-9);
    const Findings f = check_layout(L);
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(finding_text(f.items[0], LengthUnit::Inch),
              "NOTE: At phi = 0.000 deg the cut misses the outer hole by 0.358 in; for a cut "
              "tangent to both holes rotate the table by phi = -22.635 deg and offset it by "
              "x = -0.037 in plus half the cutter diameter.");
    EXPECT_NEAR(phi, -22.635, 5e-4);
}

// A record the search never saw: the root nearest the reported rotation.
TEST(TrueRotation, NearestRootToTheReportedRotation) {
    FlywheelLayout L = demo_inputs();
    solve_exact(L);
    for (double from : {-90.0, 0.0, 3.0, 90.0}) {
        double phi;
        ASSERT_TRUE(true_rotation(L, from, phi));
        EXPECT_NEAR(phi, 3.1335, 1e-3) << from;
    }
}

// Random sound layouts: the true rotation closes the gap, and a layout that
// draws no finding is written exactly as the sections alone would be.
TEST(TrueRotation, RandomSoundLayouts) {
    Uniform uniform{std::mt19937(12345)};
    int without_findings = 0;
    for (int i = 0; i < 2000; ++i) {
        const int spokes = uniform.whole(3, 36);
        const double R2 = uniform(0.5, 20), R1 = uniform(0.2, 0.8) * R2;
        const double hole = uniform(0.01, 0.1) * R2;
        const double theta1 = 180.0 / spokes;
        FlywheelLayout L = inputs(spokes, R1, R2, hole, hole * uniform(0.5, 1.5),
                                  uniform(0.2, 0.8) * theta1);
        const FlywheelLayout given = L;
        solve_exact(L);
        double phi;
        ASSERT_TRUE(true_rotation(L, L.phi, phi)) << i;
        EXPECT_LT(std::fabs(edge_gap(L, phi)), 1e-9) << i;
        // The spoke edge, from first principles: the line x cos(phi) +
        // y sin(phi) = x0 lies at r1 and r2 from the hole centres, the holes
        // on its +n side and the spoke's centre line on the other, level with
        // either tangent point, wherever the spokes have width.
        const double k = std::numbers::pi / 180, c = std::cos(phi * k), sn = std::sin(phi * k);
        const double x1 = R1 * std::sin(theta1 * k), y1 = R1 * std::cos(theta1 * k);
        const double x2 = R2 * std::sin(L.theta2 * k), y2 = R2 * std::cos(L.theta2 * k);
        const double x0 = x1 * c + y1 * sn - L.r1;
        EXPECT_NEAR(x2 * c + y2 * sn - x0, L.r2, 1e-9 * R2) << i;
        if (L.inner_spoke_width > 0 && L.outer_spoke_width > 0) {
            EXPECT_LT((y1 - L.r1 * sn) * sn, x0) << i;
            EXPECT_LT((y2 - L.r2 * sn) * sn, x0) << i;
        }
        FlywheelLayout checked = given, plain = given;
        const std::string with_check =
            capture_report([&](ReportSink& out) { write_report(out, solve_layout(checked)); });
        const Solutions solved = solve_layout(given);
        if (solved.exact_findings.count > 0 || solved.nearest_findings.count > 0) continue;
        ++without_findings;
        const std::string sections = capture_report([&](ReportSink& out) {
            solve_exact(plain);
            print_layout(out, plain);
            const char banner[] = "\n***** NEAREST INTEGRAL ANGLE SOLUTION *****\n\n";
            out.write(out.context, banner, sizeof banner - 1);
            solve_nearest_integral(plain);
            print_layout(out, plain);
        });
        EXPECT_EQ(with_check, sections) << i;
    }
    EXPECT_GT(without_findings, 100);
}

// The findings' lines as the report and the console print them.
TEST(FindingTexts, NewFindingsInInchesAndMillimetres) {
    const struct {
        FlywheelLayout layout;
        LengthUnit unit;
        bool nearest;
        int index;
        const char* text;
    } cases[] = {
        {inputs(8, 1.4, 2, 0.25, 0.5, 16), LengthUnit::Inch, false, 0,
         "WARNING: The two outer holes of a web space overlap (centres 0.453 in apart, holes "
         "0.500 in)."},
        {inputs(2, 2.8, 4, 0.25, 0.25, 20), LengthUnit::Inch, false, 0,
         "WARNING: The cuts of a web space cross each other."},
        {inputs(2, 2.8, 4, 0.25, 0.25, 20), LengthUnit::Inch, false, 1,
         "WARNING: A cut runs into the hub (2.492 in from the centre; the inner holes reach in "
         "to 2.675 in)."},
        {inputs(6, 1.0, 1.367, 0.1, 0.95, 22), LengthUnit::Inch, false, 2,
         "WARNING: No table rotation between -90 and 90 deg brings the spoke edge parallel to "
         "the mill y axis."},
        {inputs(6, 1.0, 1.367, 0.1, 0.95, 22), LengthUnit::Inch, true, 0,
         "NOTE: The whole-degree solution moves the inner hole circle from R1 = 1.000 in to "
         "R1 = 0.653 in."},
        {inputs(2, 1.5, 4, 0.375, 1, 88), LengthUnit::Inch, false, 1,
         "NOTE: At phi = 20.999 deg the cut misses the outer hole by 2.069 in; for a cut tangent "
         "to both holes rotate the table by phi = -79.624 deg and offset it by x = 0.083 in plus "
         "half the cutter diameter."},
        {inputs(4, 3.153, 3.445, 0.072, 1.145, 56.931), LengthUnit::Inch, false, 2,
         "NOTE: At phi = 15.900 deg the cut touches the far sides of the holes; for the spoke "
         "edge rotate the table by phi = -71.922 deg and offset it by x = -1.464 in plus half "
         "the cutter diameter."},
        {inputs(6, 11.176, 34.7218, 4.7625, 4.7625, 25), LengthUnit::Millimetre, true, 0,
         "NOTE: This solution rounds the rotation for a cut tangent to both holes (phi = "
         "-22.635 deg), not the search's (phi = 0.000 deg)."},
        {inputs(8, 35.56, 50.8, 6.35, 12.7, 16), LengthUnit::Millimetre, false, 0,
         "WARNING: The two outer holes of a web space overlap (centres 11.501 mm apart, holes "
         "12.700 mm)."},
    };
    for (const auto& c : cases) {
        const Solutions s = solve_layout(c.layout, c.unit);
        const Findings& f = c.nearest ? s.nearest_findings : s.exact_findings;
        ASSERT_GT(f.count, c.index) << c.text;
        EXPECT_EQ(finding_text(f.items[c.index], c.unit), c.text);
    }
}

// Every NOTE's rotation makes the cut tangent to both holes: the NOTE's x
// is the inner hole's near edge, and the outer hole's lies at the same x.
TEST(TrueRotation, NoteCutsAreTangentToBothHoles) {
    Uniform uniform{std::mt19937(2468)};
    int notes = 0;
    for (int i = 0; i < 3000; ++i) {
        const int spokes = uniform.whole(2, 24);
        const double R2 = uniform(0.5, 20), R1 = uniform(0.1, 0.9) * R2;
        const FlywheelLayout given = inputs(spokes, R1, R2, uniform(0.01, 0.1) * R2,
                                            uniform(0.01, 0.1) * R2, uniform(0.5, 89));
        const Solutions s = solve_layout(given);
        double phi;
        if (!rotation_noted(s.exact_findings, phi)) continue;
        ++notes;
        FlywheelLayout at = s.exact;
        at.phi = phi;
        EXPECT_LT(std::fabs(edge_gap(at, phi)), 0.0005) << i;
        EXPECT_NEAR(table_offset(at, phi),
                    at.R2 * std::sin((at.theta2 + phi) * std::numbers::pi / 180) - at.r2, 0.0005)
            << i;
    }
    EXPECT_GT(notes, 100);
}

} // namespace
