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

// What a browser prints of a page at 1:1 with its default margins: Chromium
// leaves 0.385 in each side (measured from its print to PDF), so a sheet
// within A4's width and Letter's height less those prints on one page of
// either paper.
inline constexpr double kBrowserPrintMargin = 0.385;
inline constexpr double kBrowserPrintWidth = kA4.width - 2 * kBrowserPrintMargin;
inline constexpr double kBrowserPrintHeight = kLetter.height - 2 * kBrowserPrintMargin;

// The paper a name stands for ("letter", "a4", any case); false for others.
bool paper_named(const std::string& name, Paper& paper);

// The system's paper: libpaper's choice (PAPERSIZE, PAPERCONF,
// /etc/papersize), Letter when none is set or it is neither Letter nor A4.
Paper system_paper();
