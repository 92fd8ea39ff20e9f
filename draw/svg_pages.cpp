// SPDX-License-Identifier: MIT
#include "svg_pages.h"

#include "draw/canvas.h"
#include "draw/pagination.h"
#include "svg.h"

namespace {

// The elements' context first: a pointer to the pages is one to it too, so
// that one canvas context serves the elements and the pages alike.
struct Pages {
    SvgContext svg;
    Paper paper;
};

// A page: the paper's size in inches, its coordinates in the drawing's unit.
void page_begin(void* ctx) {
    const Pages& p = *static_cast<Pages*>(ctx);
    const double w = p.paper.width * p.svg.per_inch, h = p.paper.height * p.svg.per_inch;
    std::fprintf(p.svg.out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"page\" width=\"%.3fin\" "
                 "height=\"%.3fin\" viewBox=\"0 0 %.4f %.4f\">\n",
                 p.paper.width, p.paper.height, w, h);
    write_svg_styles(p.svg);
    std::fprintf(p.svg.out, "<rect width=\"%.4f\" height=\"%.4f\" fill=\"#fff\"/>\n", w, h);
}

void page_end(void* ctx) {
    std::fputs("</svg>\n", static_cast<Pages*>(ctx)->svg.out);
}

// A nested viewport clips to its rectangle and shows the sheet from `from`.
void view_begin(void* ctx, Point corner, double width, double height, Point from) {
    std::fprintf(static_cast<Pages*>(ctx)->svg.out,
                 "<svg x=\"%.4f\" y=\"%.4f\" width=\"%.4f\" height=\"%.4f\" "
                 "viewBox=\"%.4f %.4f %.4f %.4f\" overflow=\"hidden\">\n",
                 corner.x, corner.y, width, height, from.x, from.y, width, height);
}

void view_end(void* ctx) {
    std::fputs("</svg>\n", static_cast<Pages*>(ctx)->svg.out);
}

} // namespace

bool write_svg_pages(std::FILE* out, const Drawing& d, const SheetInfo& info, const Paper& paper) {
    Pages pages{{out, d.per_inch}, paper};
    Canvas c = svg_element_canvas(pages.svg, unit_info(d.section.unit));
    c.context = &pages;
    c.begin_page = page_begin;
    c.end_page = page_end;
    c.begin_view = view_begin;
    c.end_view = view_end;
    draw_pages(c, d, info, paper);
    return std::fflush(out) == 0 && !std::ferror(out);
}
