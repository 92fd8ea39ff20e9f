// SPDX-License-Identifier: MIT
// The flywheel layout: the record of one web-space layout, its inputs and
// every quantity the report prints.
//
// Angles are degrees.  Lengths are in the unit the user answered in (inches
// unless the run asked for millimetres): nothing in the calculation depends on
// it but the labels.  A new record is all zeros.
#pragma once

#include <cstdint>

struct FlywheelLayout {
    std::int16_t spokes;     // number of spokes
    double R1;               // radius of the inner hole circle
    double R2;               // radius of the outer hole circle
    double D1;               // inner hole diameter
    double D2;               // outer hole diameter
    double r1;               // inner hole radius
    double r2;               // outer hole radius
    double d2;               // spoke CL to outer hole centre, as a distance
    double theta1;           // spoke CL to inner hole centre, as an angle
    double theta2;           // spoke CL to outer hole centre, as an angle
    double outer_pair_angle; // between the two outer holes of one web space
    double inner_spoke_width;
    double outer_spoke_width;
    double W;   // minimum radial web length
    double phi; // table rotation that brings the spoke edge parallel to y
    double x;   // table offset, before half the cutter diameter
};
