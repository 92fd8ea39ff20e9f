// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "demo_layout.h"
#include "geometry.h"
#include "report_format.h"
#include "report_writer.h"
#include "solution.h"
#include "solver.h"

namespace {

TEST(ExactSolution, DemonstrationFigures) {
    FlywheelLayout L = demo_inputs();
    solve_exact(L);
    EXPECT_EQ(L.r1, 0.09375);
    EXPECT_EQ(L.r2, 0.09375);
    EXPECT_EQ(L.theta1, 30.0);
    EXPECT_EQ(L.theta2, 7.0);
    EXPECT_NEAR(L.d2, 0.1666, 5e-5);
    EXPECT_EQ(L.outer_pair_angle, 46.0);
    EXPECT_EQ(L.W, 1.1145);
    EXPECT_NEAR(L.phi, 3.133, 1e-9);
    EXPECT_NEAR(L.x, 0.1467, 5e-5);
    EXPECT_NEAR(L.inner_spoke_width, 0.2525, 5e-5);
    EXPECT_NEAR(L.outer_spoke_width, 0.1457, 5e-5);
    // W is the double nearest 1.1145, which lies above the halfway point, and
    // the inner width a hair above 0.2525: both print rounded up, so these
    // last bits matter.
    EXPECT_GT(L.inner_spoke_width, 0.2525);
}

TEST(NearestIntegralSolution, DemonstrationFigures) {
    FlywheelLayout L = demo_inputs();
    solve_exact(L);
    const double d2_exact = L.d2;
    solve_nearest_integral(L);
    EXPECT_EQ(L.theta2, 7.0);
    EXPECT_EQ(L.phi, 3.0);
    EXPECT_NEAR(L.R1, 0.4358, 5e-5);
    EXPECT_NEAR(L.W, 1.1187, 5e-5);
    EXPECT_NEAR(L.x, 0.1436, 5e-5);
    EXPECT_NEAR(L.inner_spoke_width, 0.2483, 5e-5);
    EXPECT_NEAR(L.outer_spoke_width, 0.1457, 5e-5);
    EXPECT_EQ(L.d2, d2_exact);
    EXPECT_EQ(L.theta1, 30.0);
    // The new R1 closes the edge gap at the whole-degree rotation.
    EXPECT_NEAR(edge_gap(L, L.phi), 0.0, 1e-15);
}

TEST(Search, DemonstrationSweeps) {
    FlywheelLayout L = demo_inputs();
    solve_exact(L);
    SearchTrace trace{};
    search_phi(L, &trace);
    ASSERT_EQ(trace.sweeps, 4);
    const double best[] = {3, 3.1, 3.13, 3.133};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(trace.best[i], best[i], 1e-9) << "sweep " << i;
    EXPECT_EQ(trace.best[0], 3.0);
    EXPECT_EQ(trace.trials[0], 21);
    // 2 to 4 at 0.1: the twentieth addition lands a hair above 4, so 4 itself
    // is never tried.
    EXPECT_EQ(trace.trials[1], 20);
}

TEST(Search, BestRotationZeroEndsAfterOneSweep) {
    // An R1 that makes the gap vanish at no rotation: the inner edge lies as
    // far out as the outer edge at t = 0.
    FlywheelLayout L = demo_inputs();
    L.theta2 = 7;
    L.r1 = L.r2 = 0.09375;
    L.theta1 = 30;
    L.R1 = L.R2 * std::sin(7 * DEG_TO_RAD) / std::sin(30 * DEG_TO_RAD);
    SearchTrace trace{};
    search_phi(L, &trace);
    EXPECT_EQ(trace.sweeps, 1);
    EXPECT_EQ(L.phi, 0.0);
}

TEST(Search, BestAtTwentyCarriesTheNextSweepPastTwenty) {
    // theta1 - theta2 chosen so that the gap is zero near 20.5 degrees: the
    // first sweep's best is its upper end and the next sweep runs 19 to 21.
    FlywheelLayout L{};
    L.spokes = 6;
    L.theta1 = 30;
    L.theta2 = 7;
    L.R2 = 1.367;
    L.R1 = L.R2 * std::sin(27.5 * DEG_TO_RAD) / std::sin(50.5 * DEG_TO_RAD);
    SearchTrace trace{};
    search_phi(L, &trace);
    ASSERT_GE(trace.sweeps, 2);
    EXPECT_EQ(trace.best[0], 20.0);
    EXPECT_GT(trace.best[1], 20.0);
    EXPECT_GT(L.phi, 20.0);
    EXPECT_NEAR(L.phi, 20.5, 0.01);
}

TEST(Search, EndsForRecordsOutsideTheFormulas) {
    const double nan = std::nan(""), inf = INFINITY;
    const double phis[] = {nan, inf, -inf, 1e300, 0};
    for (double phi : phis) {
        FlywheelLayout L{};
        L.spokes = 6;
        L.theta1 = 30;
        L.R1 = nan;
        L.phi = phi;
        SearchTrace trace{};
        search_phi(L, &trace);
        EXPECT_LE(trace.sweeps, 3) << phi;
    }
}

struct RoundingCase {
    double theta2, phi;
    double want_theta2, want_phi;
};

TEST(NearestIntegralSolution, HalvesRoundUp) {
    const RoundingCase cases[] = {
        {-7.5, 2.5, -7, 3},
        {6.5, -2.5, 7, -2},
        {7.4999, 3.133, 7, 3},
        {-0.4, 0.5, 0, 1},
    };
    for (const RoundingCase& c : cases) {
        FlywheelLayout L{};
        L.spokes = 6;
        L.theta1 = 30;
        L.R2 = 1.367;
        L.theta2 = c.theta2;
        L.phi = c.phi;
        solve_nearest_integral(L);
        EXPECT_EQ(L.theta2, c.want_theta2) << c.theta2;
        EXPECT_EQ(L.phi, c.want_phi) << c.phi;
    }
}

TEST(ExactSolution, OffsetAtOrBeyondTheOuterCircleIsARightAngle) {
    const double just_under_90 = std::asin(1.0) * RAD_TO_DEG;
    EXPECT_LT(just_under_90, 90.0);
    const struct {
        double d2, want_exact, want_nearest;
    } cases[] = {{1.367, just_under_90, 90},
                 {5.0, just_under_90, 90},
                 {-1.367, -just_under_90, -90},
                 {-5.0, -just_under_90, -90}};
    for (const auto& c : cases) {
        FlywheelLayout L = demo_inputs();
        L.theta2 = 0;
        L.d2 = c.d2;
        solve_exact(L);
        EXPECT_EQ(L.theta2, c.want_exact) << c.d2;
        EXPECT_EQ(L.d2, c.d2) << "the offset given is kept in the exact solution";
        solve_nearest_integral(L);
        EXPECT_EQ(L.theta2, c.want_nearest) << c.d2;
    }
}

TEST(NearestIntegralSolution, OffsetInputIsRecomputedFromTheRoundedAngle) {
    FlywheelLayout L = demo_inputs();
    L.theta2 = 0;
    L.d2 = 0.2;
    solve_exact(L);
    EXPECT_EQ(L.d2, 0.2);
    EXPECT_NEAR(L.theta2, std::asin(0.2 / 1.367) * 180 / std::numbers::pi, 1e-9);
    solve_nearest_integral(L);
    EXPECT_EQ(L.theta2, 8.0);
    EXPECT_NEAR(L.d2, 1.367 * std::sin(8 * std::numbers::pi / 180), 1e-12);
}

TEST(ExactSolution, SevenSpokesKeepTheirUnroundedAngle) {
    FlywheelLayout L = demo_inputs();
    L.spokes = 7;
    solve_exact(L);
    EXPECT_EQ(L.theta1, 180.0 / 7);
    solve_nearest_integral(L);
    EXPECT_EQ(L.theta1, 180.0 / 7);
}

} // namespace
