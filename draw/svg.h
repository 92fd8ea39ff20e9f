// SPDX-License-Identifier: MIT
// Writing a drawing as SVG at real scale: one user unit is one inch, or one
// millimetre for a report in millimetres.
#pragma once

#include <cstdio>

#include "draw/drawing.h"
#include "draw/sheet.h"

// False when a write failed.
bool write_svg(std::FILE* out, const Drawing& d, const SheetInfo& info);
