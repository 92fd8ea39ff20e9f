// SPDX-License-Identifier: MIT
// Writing a drawing as SVG at real scale: one user unit is one inch, or one
// millimetre for a report in millimetres.
#pragma once

#include <cstdio>

#include "draw/drawing.h"
#include "draw/sheet.h"

// False when a write failed.
bool write_svg(std::FILE* out, const Drawing& d, const SheetInfo& info);

// The SVG elements themselves, for a writer that puts them in pages of its
// own: a canvas without pages or views, and the style sheet of the inks.
struct SvgContext {
    std::FILE* out;
    double per_inch;
};
Canvas svg_element_canvas(SvgContext& context, const UnitInfo& unit);
void write_svg_styles(const SvgContext& context);
