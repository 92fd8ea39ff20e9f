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
    FlywheelLayout L = c.layout;
    solve_exact(L);
    EXPECT_EQ(kinds(check_layout(L)), c.exact);
    solve_nearest_integral(L);
    EXPECT_EQ(kinds(check_layout(L)), c.nearest);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Findings_,
    // The whole-degree solution solves R1 anew for the rounded rotation, which
    // mends some layouts and spoils others.
    testing::Values(
        CheckCase{"demo", demo_inputs(), {}, {}},
        // A spoke wider at the rim: the search stops at once at 0.
        CheckCase{"demo_at_25_deg", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 25),
                  {K::RotationMisses}, {}},
        // The search ends after its 0.1-degree sweep, 0.034 deg short.
        CheckCase{"large_wheel_coarse_search", inputs(6, 10.04, 20, 1, 1, 7),
                  {K::RotationMisses}, {}},
        CheckCase{"inner_circle_outside", inputs(6, 2, 1.367, 0.1875, 0.1875, 7),
                  {K::CirclesInverted, K::RotationMisses}, {}},
        CheckCase{"no_inner_width", inputs(6, 0.15, 1.367, 0.1875, 0.1875, 7),
                  {K::NoInnerWidth, K::RotationMisses}, {}},
        CheckCase{"no_outer_width", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 2),
                  {K::NoOuterWidth}, {K::NoOuterWidth}},
        // The whole-degree R1 grows past R2.
        CheckCase{"outer_holes_cross", inputs(6, 0.44, 1.367, 0.1875, 0.1875, 40),
                  {K::OuterHolesCross, K::RotationMisses},
                  {K::CirclesInverted, K::OuterHolesCross}},
        CheckCase{"holes_overlap", inputs(6, 1.0, 1.367, 0.4, 0.4, 25),
                  {K::HolesOverlap, K::RotationMisses}, {K::HolesOverlap}},
        CheckCase{"holes_overlap_across_spokes", inputs(24, 0.44, 1.367, 0.5, 0.5, 3),
                  {K::NoInnerWidth, K::NoOuterWidth, K::RotationMisses},
                  {K::NoInnerWidth, K::NoOuterWidth}},
        CheckCase{"no_rotation", inputs(6, 1.0, 1.367, 0.1, 0.95, 22),
                  {K::HolesOverlap, K::NoRotation}, {}},
        // Finite answers overflow in the whole-degree solution.
        CheckCase{"overflow", inputs(22, 0.44, 1e308, 0.1875, 0.1875, 37),
                  {K::NoInnerWidth, K::OuterHolesCross, K::RotationMisses}, {K::NotFinite}}),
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
    std::mt19937 random(12345);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    int without_findings = 0;
    for (int i = 0; i < 2000; ++i) {
        const int spokes = std::uniform_int_distribution<int>(3, 36)(random);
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
        FlywheelLayout checked = given, plain = given;
        const std::string with_check =
            capture_report([&](ReportSink& out) { write_report(out, solve_layout(checked)); });
        FlywheelLayout after = given;
        solve_exact(after);
        if (check_layout(after).count > 0) continue;
        solve_nearest_integral(after);
        if (check_layout(after).count > 0) continue;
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

} // namespace
