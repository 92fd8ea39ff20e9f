// The PDF pages, drawn with cairo.  Cairo's user space is set to the
// drawing's unit, so the sheet's blocks draw here exactly as in the SVG.
#include "pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#ifdef FLYWHEEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMapWidth = 3.0; // inches: the page map on the first page
constexpr double kFootRoom = 0.3; // inches left under the hole list for the page number

void set_colour(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

struct Pdf {
    cairo_t* cr;
    double per_inch;
};

// The ink's pen: colour, width (a thin line for an ink that only fills) and dashes.
void set_pen(const Pdf& p, const InkStyle& st) {
    set_colour(p.cr, st.width > 0 ? st.colour : st.fill);
    cairo_set_line_width(p.cr, (st.width > 0 ? st.width : 0.01) * p.per_inch);
    double dash[4];
    int n = 0;
    for (; n < 4 && st.dash[n] > 0; ++n)
        dash[n] = st.dash[n] * p.per_inch;
    cairo_set_dash(p.cr, dash, n, 0);
}

// Fills the path when the ink fills, then strokes it when the ink has a pen.
void stroke_as(const Pdf& p, Ink ink) {
    const InkStyle& st = ink_style(ink);
    if (st.filled) {
        set_colour(p.cr, st.fill);
        if (st.width > 0)
            cairo_fill_preserve(p.cr);
        else
            cairo_fill(p.cr);
    }
    if (st.width > 0) {
        set_pen(p, st);
        cairo_stroke(p.cr);
    }
    cairo_new_path(p.cr);
}

void pdf_line(void* ctx, Ink ink, Point a, Point b) {
    const Pdf& p = *static_cast<Pdf*>(ctx);
    cairo_move_to(p.cr, a.x, a.y);
    cairo_line_to(p.cr, b.x, b.y);
    set_pen(p, ink_style(ink));
    cairo_stroke(p.cr);
}

void pdf_circle(void* ctx, Ink ink, Point c, double r) {
    const Pdf& p = *static_cast<Pdf*>(ctx);
    cairo_new_sub_path(p.cr);
    cairo_arc(p.cr, c.x, c.y, r, 0, 2 * std::numbers::pi);
    set_pen(p, ink_style(ink));
    cairo_stroke(p.cr);
}

void pdf_disc(void* ctx, Ink ink, Point c, double r) {
    const Pdf& p = *static_cast<Pdf*>(ctx);
    cairo_new_sub_path(p.cr);
    cairo_arc(p.cr, c.x, c.y, r, 0, 2 * std::numbers::pi);
    set_colour(p.cr, ink_style(ink).fill);
    cairo_fill(p.cr);
}

void pdf_outline(void* ctx, Ink ink, const Outline& o) {
    const Pdf& p = *static_cast<Pdf*>(ctx);
    cairo_move_to(p.cr, o.start.x, o.start.y);
    for (const OutlineStep& step : o.steps) {
        if (step.arc) {
            double x, y;
            cairo_get_current_point(p.cr, &x, &y);
            // Angles grow clockwise on a sheet whose y grows downwards.
            const double from = std::atan2(y - step.centre.y, x - step.centre.x);
            const double to = std::atan2(step.to.y - step.centre.y, step.to.x - step.centre.x);
            cairo_arc(p.cr, step.centre.x, step.centre.y, step.radius, from, to);
        } else {
            cairo_line_to(p.cr, step.to.x, step.to.y);
        }
    }
    stroke_as(p, ink);
}

void pdf_rect(void* ctx, Ink ink, Point corner, double w, double h) {
    const Pdf& p = *static_cast<Pdf*>(ctx);
    cairo_rectangle(p.cr, corner.x, corner.y, w, h);
    stroke_as(p, ink);
}

void pdf_text(void* ctx, Ink ink, Point at, double size, double rotation, Anchor anchor,
              bool central, bool bold, const std::string& text) {
    const Pdf& p = *static_cast<Pdf*>(ctx);
    cairo_save(p.cr);
    cairo_select_font_face(p.cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(p.cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(p.cr, text.c_str(), &e);
    cairo_translate(p.cr, at.x, at.y);
    cairo_rotate(p.cr, rotation * std::numbers::pi / 180);
    const double dx = anchor == Anchor::Start    ? 0
                      : anchor == Anchor::Middle ? -e.x_advance / 2
                                                 : -e.x_advance;
    const double dy = central ? 0.35 * size : 0;
    cairo_move_to(p.cr, dx, dy);
    set_colour(p.cr, ink_style(ink).fill);
    cairo_show_text(p.cr, text.c_str());
    cairo_restore(p.cr);
}

cairo_status_t to_stream(void* closure, const unsigned char* data, unsigned int length) {
    std::FILE* out = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS
                                                       : CAIRO_STATUS_WRITE_ERROR;
}

// The wheel alone, with room round it: what the tiles cover.
struct WheelSheet {
    double width, height; // drawing units
    Point centre;
};

WheelSheet wheel_sheet(const SheetBlocks& b) {
    WheelSheet w{};
    w.width = b.wheel_size + 2 * b.gap;
    w.height = b.wheel_top + b.wheel_size + 2 * b.gap;
    w.centre = {w.width / 2, b.gap + b.wheel_top + b.wheel_size / 2};
    return w;
}

struct Document {
    cairo_t* cr;
    Canvas canvas;
    const Drawing& d;
    const Paper& paper;
    double k; // drawing units per inch
};

// Page coordinates in the drawing's unit, from the page's top left corner.
void begin_page(Document& doc) {
    cairo_identity_matrix(doc.cr);
    cairo_scale(doc.cr, kPointsPerInch / doc.k, kPointsPerInch / doc.k);
}

void text_at(Document& doc, Point at, double size, Anchor anchor, bool bold,
             const std::string& text) {
    doc.canvas.text(doc.canvas.context, Ink::Text, at, size, 0, anchor, false, bold, text);
}

// Crop marks along the printable area's edges and a registration target
// beyond each corner: trim one page at its marks and lay it on the next.
void draw_guides(Document& doc) {
    const double k = doc.k, m = kPageMargin * k;
    const double w = doc.paper.width * k, h = doc.paper.height * k;
    Canvas& c = doc.canvas;
    const Point corners[4] = {{m, m}, {w - m, m}, {m, h - m}, {w - m, h - m}};
    for (const Point& p : corners) {
        const double sx = p.x < w / 2 ? -1 : 1, sy = p.y < h / 2 ? -1 : 1;
        c.line(c.context, Ink::Guide, {p.x + sx * 0.05 * k, p.y}, {p.x + sx * 0.3 * k, p.y});
        c.line(c.context, Ink::Guide, {p.x, p.y + sy * 0.05 * k}, {p.x, p.y + sy * 0.3 * k});
        const Point target = {p.x + sx * 0.25 * k, p.y + sy * 0.25 * k};
        c.circle(c.context, Ink::Guide, target, 0.06 * k);
        c.line(c.context, Ink::Guide, {target.x - 0.1 * k, target.y},
               {target.x + 0.1 * k, target.y});
        c.line(c.context, Ink::Guide, {target.x, target.y - 0.1 * k},
               {target.x, target.y + 0.1 * k});
    }
}

// A check bar in each margin of a tile, and the note to print at 100 %.
void draw_tile_checks(Document& doc) {
    const double k = doc.k;
    Canvas& c = doc.canvas;
    const double h = doc.paper.height * k, bar = c.unit->check_bar;
    const Point along = {1.0 * k, h - 0.3 * k};
    draw_check_bar(c, "check-x", along, false);
    text_at(doc, {along.x + bar + 0.1 * k, along.y + 0.04 * k}, 0.1 * k, Anchor::Start, false,
            check_bar_label(*c.unit));
    const Point down = {0.3 * k, 1.0 * k};
    draw_check_bar(c, "check-y", down, true);
    c.text(c.context, Ink::Text, {down.x + 0.05 * k, down.y + bar + 0.1 * k}, 0.1 * k, 90,
           Anchor::Start, false, false, check_bar_label(*c.unit));
    text_at(doc, {doc.paper.width * k - 1.0 * k, along.y + 0.04 * k}, 0.1 * k, Anchor::End, true,
            "Print at actual size (100 %)");
}

std::string page_of(int page, int pages) {
    return "page " + std::to_string(page) + " of " + std::to_string(pages);
}

// The rectangle the tiles cover, in inches: a little more than the wheel's.
Point tiles_extent(const PagePlan& plan) {
    Point e{0, 0};
    for (const Tile& t : plan.tiles)
        e = {std::max(e.x, t.x + t.width), std::max(e.y, t.y + t.height)};
    return e;
}

void draw_page_map(Document& doc, const PagePlan& plan, const WheelSheet& wheel, Point at) {
    const double k = doc.k;
    const Point extent = tiles_extent(plan);
    const double scale = kMapWidth / std::max(extent.x, extent.y) * k; // drawing units per inch
    Canvas& c = doc.canvas;
    text_at(doc, {at.x, at.y + 0.12 * k}, 0.12 * k, Anchor::Start, true,
            "Page map: the wheel's tiles, as they lie");
    const Point o = {at.x, at.y + 0.25 * k};
    c.rect(c.context, Ink::Construction, o, wheel.width / k * scale, wheel.height / k * scale);
    for (std::size_t i = 0; i < plan.tiles.size(); ++i) {
        const Tile& t = plan.tiles[i];
        const Point corner = {o.x + t.x * scale, o.y + t.y * scale};
        c.rect(c.context, Ink::Guide, corner, t.width * scale, t.height * scale);
        text_at(doc, {corner.x + 0.05 * k, corner.y + 0.15 * k}, 0.1 * k, Anchor::Start, false,
                tile_name(t) + " (" + std::to_string(plan.info_pages + static_cast<int>(i) + 1) +
                    ")");
    }
}

double map_height(const PagePlan& plan, double k) {
    if (plan.single) return 0;
    const Point extent = tiles_extent(plan);
    return 0.25 * k + extent.y * kMapWidth / std::max(extent.x, extent.y) * k + 0.25 * k;
}

// The blocks of an information page: the first has the title blocks and the
// page map above its rows of the hole list, later ones rows alone.
PageContents info_page(const PagePlan& plan, bool first, std::size_t rows, double k) {
    return {first, false, false, first ? map_height(plan, k) : 0, rows};
}

// How many rows of the hole list fit on an information page: under the blocks
// above them, clear of the page's foot, where the page number stands.
std::size_t rows_that_fit(const SheetBlocks& b, const PagePlan& plan, bool first,
                          const Paper& paper, double k) {
    const double m = kPageMargin * k;
    const double list_top = stack_page(b, info_page(plan, first, 0, k), m, k).list;
    const double ph = paper.height - 2 * kPageMargin;
    const double room = ph - (list_top - m) / k - kFootRoom;
    const double row = b.title.leading / k;
    return room > row ? static_cast<std::size_t>(room / row) : 0;
}

void draw_info_pages(Document& doc, const SheetBlocks& b, const PagePlan& plan,
                     const WheelSheet& wheel, int pages) {
    const double k = doc.k, m = kPageMargin * k;
    Canvas& c = doc.canvas;
    std::size_t row = 0;
    for (int page = 1; page <= plan.info_pages; ++page) {
        begin_page(doc);
        const std::size_t rows = page == 1 ? plan.rows_first : plan.rows_more;
        const std::size_t count = std::min(rows, b.hole_rows.size() - row);
        const PageStack at = stack_page(b, info_page(plan, page == 1, count, k), m, k);
        if (page == 1) {
            draw_findings_box(c, b.findings, {m, at.findings}, doc.paper.width * k - 2 * m);
            draw_text_block(c, b.title, {m, at.title});
            draw_text_block(c, b.legend, {m, at.legend});
            draw_check_bars(c, {m, at.checks});
            draw_page_map(doc, plan, wheel, {m, at.map});
        }
        draw_text_block(c, b.hole_list_head, {m, at.list_head});
        draw_hole_rows(c, b, row, count, std::max<std::size_t>(rows, 1), {m, at.list});
        row += count;
        text_at(doc, {doc.paper.width * k / 2, doc.paper.height * k - 0.25 * k}, 0.1 * k,
                Anchor::Middle, false, page_of(page, pages));
        cairo_show_page(doc.cr);
    }
}

void draw_tiles(Document& doc, const PagePlan& plan, const WheelSheet& wheel, int pages) {
    const double k = doc.k, m = kPageMargin * k;
    for (std::size_t i = 0; i < plan.tiles.size(); ++i) {
        const Tile& t = plan.tiles[i];
        begin_page(doc);
        cairo_save(doc.cr);
        cairo_rectangle(doc.cr, m, m, t.width * k, t.height * k);
        cairo_clip(doc.cr);
        cairo_translate(doc.cr, m - t.x * k, m - t.y * k);
        draw_wheel(doc.canvas, doc.d, wheel.centre);
        cairo_restore(doc.cr);
        draw_guides(doc);
        draw_tile_checks(doc);
        text_at(doc, {doc.paper.width * k / 2, 0.3 * k}, 0.12 * k, Anchor::Middle, true,
                tile_name(t) + ", " + page_of(plan.info_pages + static_cast<int>(i) + 1, pages));
        cairo_show_page(doc.cr);
    }
}

} // namespace

PagePlan plan_pages(const SheetBlocks& b, const Drawing& d, const Paper& paper) {
    const double k = d.per_inch;
    PagePlan plan{};
    plan.whole = place_sheet(b, d);
    // The sheet carries its own margin of kPageMargin, so it fits the page
    // when it is no larger than the paper.
    if (plan.whole.width / k <= paper.width + 1e-9 &&
        plan.whole.height / k <= paper.height + 1e-9) {
        plan.single = true;
        return plan;
    }
    const WheelSheet wheel = wheel_sheet(b);
    plan.tiles = plan_tiles(wheel.width / k, wheel.height / k, paper);
    // The first page: findings, title, legend, check bars and page map, then
    // as many rows of the hole list as fit; later pages rows alone.
    plan.rows_first = rows_that_fit(b, plan, true, paper, k);
    plan.rows_more = std::max<std::size_t>(1, rows_that_fit(b, plan, false, paper, k));
    const std::size_t n = b.hole_rows.size();
    plan.info_pages = 1;
    if (n > plan.rows_first)
        plan.info_pages +=
            static_cast<int>((n - plan.rows_first + plan.rows_more - 1) / plan.rows_more);
    return plan;
}

bool write_pdf(std::FILE* out, const Drawing& d, const SheetInfo& info, const Paper& paper) {
    const double k = d.per_inch;
    const SheetBlocks blocks = sheet_blocks(d, info);
    const PagePlan plan = plan_pages(blocks, d, paper);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        to_stream, out, paper.width * kPointsPerInch, paper.height * kPointsPerInch);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   "Flywheel web spaces, full size");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "flywheel-draw");
    cairo_t* cr = cairo_create(surface);
    Pdf pdf{cr, k};
    Document doc{cr,
                 Canvas{&pdf, &unit_info(d.section.unit), pdf_line, pdf_circle, pdf_disc,
                        pdf_outline, pdf_rect, pdf_text, [](void*, const char*, bool) {}},
                 d, paper, k};
    if (plan.single) {
        begin_page(doc);
        draw_sheet(doc.canvas, blocks, plan.whole, d);
        cairo_show_page(cr);
    } else {
        const WheelSheet wheel = wheel_sheet(blocks);
        const int pages = plan.info_pages + static_cast<int>(plan.tiles.size());
        draw_info_pages(doc, blocks, plan, wheel, pages);
        draw_tiles(doc, plan, wheel, pages);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // Cairo and fontconfig keep their font caches for the life of the
    // process; a program that draws once gives them back, so that a leak
    // checker sees only leaks of its own.
    cairo_debug_reset_static_data();
#ifdef FLYWHEEL_HAVE_FONTCONFIG
    FcFini();
#endif
    return ok && std::fflush(out) == 0 && !std::ferror(out);
}
