// Writing a drawing as SVG at real scale: one user unit is one inch.
#pragma once

#include <cstdio>

#include "draw/drawing.h"

// The hole colour.  The browser test (tests/check_drawing.py) looks for the
// same colour in the rendered page and keeps its own copy: change both.
inline constexpr const char* kHoleColour = "#1f5fae";

// False when a write failed.
bool write_svg(std::FILE* out, const Drawing& d);
