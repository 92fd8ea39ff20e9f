// One section of the report: the record as labelled lines, the machining
// instructions and the rotary-table settings of every hole.
#include <cmath>

#include "flywheel.h"

// The settings are produced by accumulation, as a machinist stepping the table
// round would, and the rounding of each sum is kept: with 13 spokes and the
// outer hole on the spoke CL the last sums fall a hair short of 360 and are
// listed as 360.000.  A list ends at the first setting not below 360.
static constexpr double kFullTurn = 360.0;

// One step of a list: the sum is formed in extended precision and stored as a
// double, as the table settings always have been.
static double advance(double setting, long double step) {
    return static_cast<double>(setting + step);
}

// Both lists only grow when theta1 is a positive number; for any other record
// (no spokes, a negative count) they would never end, so they are left empty.
static bool lists_can_end(const FlywheelLayout& layout) {
    return std::isfinite(layout.theta1) && layout.theta1 > 0.0;
}

// Inner holes: one per web space, midway between spokes.
static void print_inner_holes(TextFile& report, const FlywheelLayout& layout) {
    const long double pitch = 2 * (long double)layout.theta1;
    for (double setting = layout.theta1; setting < kFullTurn; setting = advance(setting, pitch))
        text_printf(report, "%.3lf\n", setting);
}

// Outer holes: two per web space, stepping alternately to the other hole of the
// same web space and across a spoke to the next web space.
static void print_outer_holes(TextFile& report, const FlywheelLayout& layout) {
    const long double across_spoke = 2 * (long double)layout.theta2;
    bool same_web_space = true;
    for (double setting = layout.theta2; setting < kFullTurn;) {
        text_printf(report, "%.3lf\n", setting);
        setting = advance(setting, same_web_space ? layout.outer_pair_angle : across_spoke);
        same_web_space = !same_web_space;
    }
}

void print_layout(TextFile& report, const FlywheelLayout& L) {
    text_printf(report, "Number of spokes = %d\n", L.spokes);
    text_printf(report, "Radius on which inner holes are located (R1) = %.3lf in\n", L.R1);
    text_printf(report, "Radius on which outer holes are located (R2) = %.3lf in\n", L.R2);
    text_printf(report, "Diameter of inner holes (2*r1) = %.3lf in\n", L.D1);
    text_printf(report, "Diameter of outer holes (2*r2) = %.3lf in\n", L.D2);
    text_printf(report, "Distance from spoke CL to outer hole center (d2) = %.3lf in\n", L.d2);
    text_printf(report, "\n");
    text_printf(report, "Angle from spoke CL to inner hole center (theta1) = %.3lf deg\n",
                L.theta1);
    text_printf(report, "Angle from spoke CL to outer hole center (theta2) = %.3lf deg\n",
                L.theta2);
    text_printf(report, "Angle btw two outer holes in same web space = %.3lf deg\n",
                L.outer_pair_angle);
    text_printf(report, "Inner spoke width = %.3lf in\n", L.inner_spoke_width);
    text_printf(report, "Outer spoke width = %.3lf in\n", L.outer_spoke_width);
    text_printf(report, "Minimum radial web length (W) = %.3lf in\n", L.W);
    text_printf(report, "\n");
    text_printf(report, "Assuming that a spoke CL is initially aligned with the mill y axis,\n");
    text_printf(report,
                "the rotary table must be rotated (phi=) %.3lf deg to bring the spoke edge\n",
                L.phi);
    text_printf(report, "parallel to the mill y axis.\n");
    text_printf(report,
                "The table must then be offset by (x=) %.3lf in plus half the cutter diameter.\n",
                L.x);
    text_printf(report, "\n");
    text_printf(report, "The rotary table settings (deg) for the inner holes are:\n");
    if (lists_can_end(L)) print_inner_holes(report, L);
    text_printf(report, "\n");
    text_printf(report, "The rotary table settings (deg) for the outer holes are:\n");
    if (lists_can_end(L)) print_outer_holes(report, L);
    text_printf(report, "\n");
}
