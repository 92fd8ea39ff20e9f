// Writing a drawing as SVG at real scale: one user unit is one inch.
#pragma once

#include <cstdio>

#include "drawing.h"

// The hole colour, also looked for in the rendered drawing by the tests.
inline constexpr const char* kHoleColour = "#1f5fae";

// False when a write failed.
bool write_svg(std::FILE* out, const Drawing& d);
