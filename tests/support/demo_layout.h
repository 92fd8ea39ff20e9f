// SPDX-License-Identifier: MIT
// The demonstration layout (6 spokes, R1 0.44, R2 1.367, both diameters
// 0.1875, outer hole at 7 degrees) and its report, as a machinist checks it.
#pragma once

#include <string>

#include "layout/record.h"

// A layout's inputs: the angle of the outer hole, or with an angle of 0 its offset.
inline FlywheelLayout inputs(int spokes, double R1, double R2, double D1, double D2,
                             double theta2, double d2 = 0) {
    FlywheelLayout L{};
    L.spokes = static_cast<std::int16_t>(spokes);
    L.R1 = R1;
    L.R2 = R2;
    L.D1 = D1;
    L.D2 = D2;
    L.theta2 = theta2;
    L.d2 = d2;
    return L;
}

inline FlywheelLayout demo_inputs() {
    FlywheelLayout layout{};
    layout.spokes = 6;
    layout.R1 = 0.44;
    layout.R2 = 1.367;
    layout.D1 = 0.1875;
    layout.D2 = 0.1875;
    layout.theta2 = 7;
    return layout;
}

inline constexpr const char* kDemoSection =
    "Number of spokes = 6\n"
    "Radius on which inner holes are located (R1) = 0.440 in\n"
    "Radius on which outer holes are located (R2) = 1.367 in\n"
    "Diameter of inner holes (2*r1) = 0.188 in\n"
    "Diameter of outer holes (2*r2) = 0.188 in\n"
    "Distance from spoke CL to outer hole center (d2) = 0.167 in\n"
    "\n"
    "Angle from spoke CL to inner hole center (theta1) = 30.000 deg\n"
    "Angle from spoke CL to outer hole center (theta2) = 7.000 deg\n"
    "Angle btw two outer holes in same web space = 46.000 deg\n"
    "Inner spoke width = 0.253 in\n"
    "Outer spoke width = 0.146 in\n"
    "Minimum radial web length (W) = 1.115 in\n"
    "\n"
    "Assuming that a spoke CL is initially aligned with the mill y axis,\n"
    "the rotary table must be rotated (phi=) 3.133 deg to bring the spoke edge\n"
    "parallel to the mill y axis.\n"
    "The table must then be offset by (x=) 0.147 in plus half the cutter diameter.\n"
    "\n"
    "The rotary table settings (deg) for the inner holes are:\n"
    "30.000\n90.000\n150.000\n210.000\n270.000\n330.000\n"
    "\n"
    "The rotary table settings (deg) for the outer holes are:\n"
    "7.000\n53.000\n67.000\n113.000\n127.000\n173.000\n"
    "187.000\n233.000\n247.000\n293.000\n307.000\n353.000\n"
    "\n";

// The same section for the whole-degree solution: R1, the inner spoke width,
// W, phi and x change.
inline std::string demo_nearest_section() {
    std::string s = kDemoSection;
    const char* const changes[][2] = {
        {"(R1) = 0.440", "(R1) = 0.436"},
        {"Inner spoke width = 0.253", "Inner spoke width = 0.248"},
        {"(W) = 1.115", "(W) = 1.119"},
        {"(phi=) 3.133", "(phi=) 3.000"},
        {"(x=) 0.147", "(x=) 0.144"},
    };
    for (const auto& c : changes)
        s.replace(s.find(c[0]), std::string(c[0]).size(), c[1]);
    return s;
}
