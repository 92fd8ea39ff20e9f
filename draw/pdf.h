// SPDX-License-Identifier: MIT
// Writing a drawing as PDF pages of a real paper size at full size: one
// page when it fits, otherwise tiles that overlap and line up by their
// marks, after a first page with the title block, the page map and the list.
#pragma once

#include <cstdio>

#include "draw/drawing.h"
#include "draw/paper_size.h"
#include "draw/sheet.h"

// False when a write failed.
bool write_pdf(std::FILE* out, const Drawing& d, const SheetInfo& info, const Paper& paper);
