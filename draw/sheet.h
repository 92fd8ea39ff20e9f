// SPDX-License-Identifier: MIT
// The sheet: what a template shows and where.  Its blocks are measured,
// stacked down a page, and each drawn through a canvas, in sheet coordinates
// (the drawing's unit, the origin at the top left, y growing downwards).
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "cull.h"
#include "drawing.h"
#include "layout/units.h"

// What the title block tells beyond the report.
struct SheetInfo {
    std::string report_name;
    std::string date;
    int ratio = 0; // the table's worm ratio; 0 when not given
};

// A block of text lines.
struct TextBlock {
    std::vector<std::string> lines;
    double font, leading;
    std::vector<bool> bold; // per line
};

// The blocks of a sheet, each measured, in the order they stand.
struct SheetBlocks {
    TextBlock findings; // empty when the layout check found nothing
    TextBlock title;
    TextBlock legend;
    TextBlock hole_list_head;
    std::vector<std::string> hole_rows;
    double wheel_size;   // side of the square the wheel and its labels take
    double wheel_top;    // room above it for the 0 mark
    double margin;       // round the sheet
    double gap;          // between blocks
    double column_width; // of the hole list
};

SheetBlocks sheet_blocks(const Drawing& d, const SheetInfo& info);

double block_width(const TextBlock& b);
double block_height(const TextBlock& b);

// A check bar: 1 in long, or 25 mm in a millimetre drawing, with its label.
std::string check_bar_label(const UnitInfo& unit);
void draw_check_bar(Canvas& c, const char* id, Point from, bool down);

// The check bars' block: a bar along x and a bar along y.
double check_bars_width(double per_inch);
double check_bars_height(double per_inch);

// Drawing each block with its top left corner at `at`.
// On a tile, `shown` is the part of the sheet it shows, for the holes'
// numbers to stand on it; null on a whole sheet.
void draw_wheel(Canvas& c, const Drawing& d, Point centre, const Box* shown = nullptr);
void draw_text_block(Canvas& c, const TextBlock& b, Point at);
void draw_findings_box(Canvas& c, const TextBlock& b, Point at, double width);
void draw_check_bars(Canvas& c, Point at);
// Rows from `first`, `rows` to a column, across `columns` columns.
void draw_hole_rows(Canvas& c, const SheetBlocks& b, std::size_t first, std::size_t count,
                    std::size_t rows, Point at);

// What a page holds, top to bottom: the findings, the wheel (with the check
// bars beside it when there is room), the title block, the legend, the check
// bars, the page map, the hole list's head and its rows.  A block the page
// does not hold takes no room.
struct PageContents {
    bool title_blocks;     // findings, title, legend and check bars: not on a page of rows alone
    bool wheel;            // the wheel at full size
    bool checks_beside;    // the check bars stand beside the wheel, not under the legend
    double map_height;     // the page map's; 0 on a page without it
    std::size_t list_rows; // of the hole list, in its first column
};

// The top of each block, in sheet units from the top of the page.
struct PageStack {
    double findings, wheel, title, legend, checks, map, list_head, list;
    double bottom; // under the last row of the list
};

// The blocks stacked down a page from `top`: each stands under the one before
// it and its gap.  The sheet and every PDF page are stacked by it, so that a
// page is measured exactly as it is drawn.
PageStack stack_page(const SheetBlocks& b, const PageContents& page, double top, double per_inch);

// Where each block of the whole sheet stands on one page, as the SVG has it.
struct SheetPlacement {
    double width, height;
    Point findings, wheel_centre, title, legend, checks, list_head, list;
    std::size_t list_rows, list_columns;
};

SheetPlacement place_sheet(const SheetBlocks& b, const Drawing& d);
// The same on a sheet `width` wide (a page's), the hole list in as many
// columns as that width takes; its height is what the blocks need, unrounded.
SheetPlacement place_sheet_on(const SheetBlocks& b, const Drawing& d, double width);
// The width the blocks need, without the margins.
double sheet_content_width(const SheetBlocks& b, const Drawing& d);
void draw_sheet(Canvas& c, const SheetBlocks& b, const SheetPlacement& s, const Drawing& d);
