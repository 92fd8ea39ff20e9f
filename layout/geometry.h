// SPDX-License-Identifier: MIT
// The geometry of one web space, derived once for the solver, the layout
// check, the report reader and the drawing, with the one arithmetic the
// reports are made with: each formula evaluated with a 64-bit significand
// (the type ext, extended.h) and rounded to a double where its value is stored.
#pragma once

#include "extended.h"
#include "record.h"

// The two stored conversion factors.  They are not the correctly rounded
// values of pi/180 and 180/pi, but every table of settings made so far was
// computed with them, so they must never be recomputed from pi.
inline constexpr double DEG_TO_RAD = 0.017453292519943334;
inline constexpr double RAD_TO_DEG = 57.295779513082195;

// sin(degrees x DEG_TO_RAD), the product formed in extended precision and
// rounded to a double before the sine, as every sine of the layout is taken.
double sin_deg(ext degrees);

// A hole's radius from its diameter.
double hole_radius(double diameter);

// theta1: the inner hole stands midway between two spokes, 180 / spokes
// from each spoke's centre line.
double inner_hole_angle(std::int16_t spokes);

// The angle between the two outer holes of one web space.
double pair_angle(double theta1, double theta2);

// d2 from theta2: the outer hole centre's distance from the spoke CL.
double offset_at_angle(double R2, double theta2);

// theta2 from d2; an offset at or past the outer hole circle is a right angle.
double angle_at_offset(double d2, double R2);

// The table offset x that puts the cut at the inner hole's near edge, with
// the table turned by `phi`.
double table_offset(const FlywheelLayout& layout, double phi);

// Distance of the inner hole's near edge from the mill y axis less that of
// the outer hole's near edge, with the table turned by `t` degrees.
double edge_gap(const FlywheelLayout& layout, double t);

// The minimum radial web length, from the R1 in the record.
double web_length(const FlywheelLayout& layout);

// Twice the spoke's half width at a hole: R sin(angle) less the radius.
double spoke_width(double R, double angle, double r);
