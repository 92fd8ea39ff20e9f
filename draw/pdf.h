// Writing a drawing as PDF pages of a real paper size at full size: one
// page when it fits, otherwise tiles that overlap and line up by their
// marks, after a first page with the title block, the page map and the list.
#pragma once

#include <cstdio>

#include "draw/drawing.h"
#include "draw/pages.h"
#include "draw/sheet.h"

// The pages a drawing takes on a paper: one, or the information pages and
// the tiles of the wheel.
struct PagePlan {
    SheetPlacement whole;              // the whole sheet, as one page would hold it
    bool single;                       // everything on one page
    int info_pages;                    // pages of the title block and the hole list
    std::vector<Tile> tiles;           // of the wheel, when not single
    std::size_t rows_first, rows_more; // hole-list rows on the first and later info pages
};

PagePlan plan_pages(const SheetBlocks& blocks, const Drawing& d, const Paper& paper);

// False when a write failed.
bool write_pdf(std::FILE* out, const Drawing& d, const SheetInfo& info, const Paper& paper);
