// SPDX-License-Identifier: MIT
// The report's lines, spelt once: flywheel writes a section from this table
// and flywheel-draw reads one back against it, so the two cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "record.h"
#include "units.h"

// The quantities a section prints, each as the text the report gives it.
struct PrintedValues {
    std::string spokes, R1, R2, D1, D2, d2, theta1, theta2, outer_pair_angle, inner_spoke_width,
        outer_spoke_width, W, phi, x;
};

enum class LineNumber : std::uint8_t { None, Count, Decimal };
enum class LineUnit : std::uint8_t { None, Length, Angle };

// One line of a section before its lists: the text, the number ("%d" for
// the spoke count, "%.3lf" for a decimal) and its unit, then the rest.
struct ReportLine {
    const char* before;
    LineNumber number;
    double FlywheelLayout::*field;      // the decimal's field; null otherwise
    std::string PrintedValues::*printed; // where a reader keeps the number's text
    LineUnit unit;
    const char* after;
};

inline constexpr ReportLine kSectionLines[] = {
    {"Number of spokes = ", LineNumber::Count, nullptr, &PrintedValues::spokes, LineUnit::None,
     ""},
    {"Radius on which inner holes are located (R1) = ", LineNumber::Decimal, &FlywheelLayout::R1,
     &PrintedValues::R1, LineUnit::Length, ""},
    {"Radius on which outer holes are located (R2) = ", LineNumber::Decimal, &FlywheelLayout::R2,
     &PrintedValues::R2, LineUnit::Length, ""},
    {"Diameter of inner holes (2*r1) = ", LineNumber::Decimal, &FlywheelLayout::D1,
     &PrintedValues::D1, LineUnit::Length, ""},
    {"Diameter of outer holes (2*r2) = ", LineNumber::Decimal, &FlywheelLayout::D2,
     &PrintedValues::D2, LineUnit::Length, ""},
    {"Distance from spoke CL to outer hole center (d2) = ", LineNumber::Decimal,
     &FlywheelLayout::d2, &PrintedValues::d2, LineUnit::Length, ""},
    {"", LineNumber::None, nullptr, nullptr, LineUnit::None, ""},
    {"Angle from spoke CL to inner hole center (theta1) = ", LineNumber::Decimal,
     &FlywheelLayout::theta1, &PrintedValues::theta1, LineUnit::Angle, ""},
    {"Angle from spoke CL to outer hole center (theta2) = ", LineNumber::Decimal,
     &FlywheelLayout::theta2, &PrintedValues::theta2, LineUnit::Angle, ""},
    {"Angle btw two outer holes in same web space = ", LineNumber::Decimal,
     &FlywheelLayout::outer_pair_angle, &PrintedValues::outer_pair_angle, LineUnit::Angle, ""},
    {"Inner spoke width = ", LineNumber::Decimal, &FlywheelLayout::inner_spoke_width,
     &PrintedValues::inner_spoke_width, LineUnit::Length, ""},
    {"Outer spoke width = ", LineNumber::Decimal, &FlywheelLayout::outer_spoke_width,
     &PrintedValues::outer_spoke_width, LineUnit::Length, ""},
    {"Minimum radial web length (W) = ", LineNumber::Decimal, &FlywheelLayout::W,
     &PrintedValues::W, LineUnit::Length, ""},
    {"", LineNumber::None, nullptr, nullptr, LineUnit::None, ""},
    {"Assuming that a spoke CL is initially aligned with the mill y axis,", LineNumber::None,
     nullptr, nullptr, LineUnit::None, ""},
    {"the rotary table must be rotated (phi=) ", LineNumber::Decimal, &FlywheelLayout::phi,
     &PrintedValues::phi, LineUnit::Angle, " to bring the spoke edge"},
    {"parallel to the mill y axis.", LineNumber::None, nullptr, nullptr, LineUnit::None, ""},
    {"The table must then be offset by (x=) ", LineNumber::Decimal, &FlywheelLayout::x,
     &PrintedValues::x, LineUnit::Length, " plus half the cutter diameter."},
    {"", LineNumber::None, nullptr, nullptr, LineUnit::None, ""},
};

inline constexpr const char* kInnerHeading =
    "The rotary table settings (deg) for the inner holes are:";
inline constexpr const char* kOuterHeading =
    "The rotary table settings (deg) for the outer holes are:";
// Between the two sections, with an empty line either side of it.
inline constexpr const char* kBanner = "***** NEAREST INTEGRAL ANGLE SOLUTION *****";

// The settings are produced by accumulation, as a machinist stepping the table
// round would, and the rounding of each sum is kept: with 13 spokes and the
// outer hole on the spoke CL the last sums fall a hair short of 360 and are
// listed as 360.000.  A list ends at the first setting not below `limit`.
// Both lists only grow when theta1 is a positive number; for any other record
// (no spokes, a negative count) they would never end, and are empty.
inline constexpr double kFullTurn = 360.0;
std::vector<double> inner_settings(const FlywheelLayout& layout, double limit = kFullTurn);
std::vector<double> outer_settings(const FlywheelLayout& layout, double limit = kFullTurn);

// A quantity as the report prints it: "%.3lf", three decimals, no grouping.
// A value near the double range runs to about 310 digits, all kept.
std::string printed_decimal(double v);

// The unit's text as the line prints it after the number, or "".
const char* line_unit_text(LineUnit unit, LengthUnit length_unit);
