// SPDX-License-Identifier: MIT
// The printed template as SVG pages: the same pages flywheel-draw's PDF has
// (one page when the template fits, else the information pages and the
// overlapping tiles), each a complete <svg> element the size of the paper,
// one after the other, for a browser to print one to a sheet.
#pragma once

#include <cstdio>

#include "draw/drawing.h"
#include "draw/paper_size.h"
#include "draw/sheet.h"

// False when a write failed.
bool write_svg_pages(std::FILE* out, const Drawing& d, const SheetInfo& info, const Paper& paper);
