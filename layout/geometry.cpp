// SPDX-License-Identifier: MIT
// The argument of each sine is the product already rounded to a double, as
// the library functions took it; the sine and arc sine are correctly rounded
// (exact_math.h), so that no library's last-bit error reaches a report.  The difference from
// all-double arithmetic lies in the last bits, which is enough to change a
// printed setting; so every owner of a derived quantity calls these.
#include "geometry.h"

#include <cmath>

#include "exact_math.h"

double sin_deg(ext degrees) {
    return exact_sin(static_cast<double>(degrees * DEG_TO_RAD));
}

double hole_radius(double diameter) {
    return static_cast<double>(ext(diameter) * 0.5);
}

double inner_hole_angle(std::int16_t spokes) {
    return static_cast<double>(ext(180) / ext(spokes));
}

double pair_angle(double theta1, double theta2) {
    return static_cast<double>(2 * (ext(theta1) - theta2));
}

double offset_at_angle(double R2, double theta2) {
    return static_cast<double>(ext(R2) * sin_deg(theta2));
}

double angle_at_offset(double d2, double R2) {
    double q = static_cast<double>(ext(d2) / R2);
    if (std::fabs(q) >= 1.0) q = q > 0 ? 1.0 : -1.0;
    return static_cast<double>(ext(exact_asin(q)) * RAD_TO_DEG);
}

double table_offset(const FlywheelLayout& layout, double phi) {
    return static_cast<double>(ext(layout.R1) * sin_deg(ext(layout.theta1) + phi) - layout.r1);
}

double edge_gap(const FlywheelLayout& layout, double t) {
    const ext R1 = layout.R1, R2 = layout.R2;
    return static_cast<double>((R1 * sin_deg(layout.theta1 + ext(t)) - layout.r1) -
                               (R2 * sin_deg(layout.theta2 + ext(t)) - layout.r2));
}

double web_length(const FlywheelLayout& layout) {
    const ext R1 = layout.R1, R2 = layout.R2;
    return static_cast<double>(((R2 - R1) + layout.r1) + layout.r2);
}

double spoke_width(double R, double angle, double r) {
    return static_cast<double>(2 * (ext(R) * sin_deg(angle) - r));
}
