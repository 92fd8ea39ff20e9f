// SPDX-License-Identifier: MIT
// The paper sizes a template is printed on.  Lengths are in inches.
#pragma once

#include <string>

#include "layout/units.h"

struct Paper {
    const char* name;
    double width, height; // portrait, inches
};

inline constexpr Paper kLetter = {"letter", 8.5, 11.0};
inline constexpr Paper kA4 = {"a4", 210 / kMillimetresPerInch, 297 / kMillimetresPerInch};

// The paper a name stands for ("letter", "a4", any case); false for others.
bool paper_named(const std::string& name, Paper& paper);

// The system's paper: libpaper's choice (PAPERSIZE, PAPERCONF,
// /etc/papersize), Letter when none is set or it is neither Letter nor A4.
Paper system_paper();
