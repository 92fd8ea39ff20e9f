// SPDX-License-Identifier: MIT
// The yardstick for the PDF template's speed: the sheet's SVG, as
// flywheel-draw writes it, drawn once with cairo on one PDF page of the
// sheet's size, each element once, with no pages, tiles or clipping.  What it
// takes is what cairo needs to draw and write these elements at all.
//
//     draw_once SHEET.SVG OUT.PDF
//
// It reads only what flywheel-draw writes: one element a line, the inks as
// CSS class rules, paths of M, L and circular A steps.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Turns one SVG sheet into a one-page PDF in two passes over its lines. The first takes the page
// size, the scale and the class rules; these must be complete before the second, because the PDF
// surface needs its size when it is created and elements look up their styles by class. The second
// pass draws the elements in file order, so later ones cover earlier ones. Shapes build a cairo
// path that paint then fills, strokes and clears, while text draws itself. Coordinates stay in the
// sheet's own units, and a single scale set on the context turns them into points.
struct Style {
    bool fill = false;
    // Held as 0xRRGGBB. Shapes use it only when fill is set, but draw_text uses it regardless, so
    // text without a fill comes out black.
    unsigned fill_rgb = 0;
    bool stroke = false;
    unsigned stroke_rgb = 0;
    double width = 0;
    // Alternating dash and gap lengths in sheet units; empty means a solid line.
    std::vector<double> dash;
};

using Styles = std::map<std::string, Style>;

// The value of `name="..."` in an element's line; empty when absent.
std::string attribute(const std::string& line, const char* name) {
    // The leading blank keeps a short name from matching the tail of a longer one, such as x
    // inside cx or width inside stroke-width.
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return line.substr(from, line.find('"', from) - from);
}

// An absent attribute reads as 0, because strtod converts nothing from an empty string.
double number(const std::string& line, const char* name) {
    return std::strtod(attribute(line, name).c_str(), nullptr);
}

// Steps over the "#" and reads the rest as one hex number, so it needs all six digits: "#fff"
// would come out as 0x000fff.
unsigned colour(const std::string& text) {
    return static_cast<unsigned>(std::strtoul(text.c_str() + 1, nullptr, 16));
}

// One rule, ".hole.outer{fill:none;stroke:#1f5fae;stroke-width:0.0100;...}".
void read_rule(const std::string& line, Styles& styles) {
    // The caller has already checked that the line holds a brace.
    const std::size_t open = line.find('{');
    Style s;
    std::size_t at = open + 1;
    while (at < line.size() && line[at] != '}') {
        // The last declaration may end at the closing brace without a semicolon; the position then
        // stays on the brace and the loop stops.
        const std::size_t colon = line.find(':', at), end = line.find_first_of(";}", at);
        const std::string key = line.substr(at, colon - at);
        const std::string value = line.substr(colon + 1, end - colon - 1);
        if (key == "fill" && value != "none") s.fill = true, s.fill_rgb = colour(value);
        if (key == "stroke" && value != "none") s.stroke = true, s.stroke_rgb = colour(value);
        if (key == "stroke-width") s.width = std::strtod(value.c_str(), nullptr);
        if (key == "stroke-dasharray") {
            const char* p = value.c_str();
            // strtod skips the blanks between lengths. When it finds no further number it leaves
            // next at p, which ends the list.
            for (char* next; ; p = next) {
                const double d = std::strtod(p, &next);
                if (next == p) break;
                s.dash.push_back(d);
            }
        }
        at = line[end] == ';' ? end + 1 : end;
    }
    // The key is the selector without its first dot: ".hole.outer" is stored as "hole.outer". A
    // later rule with the same selector replaces the earlier one whole.
    styles[line.substr(1, open - 1)] = s;
}

// An element's style from its classes: "mark outer dot" is the rule
// ".mark.outer" with no stroke.
Style style_of(const std::string& line, const Styles& styles) {
    std::string cls = attribute(line, "class");
    bool dot = false;
    if (cls.size() > 4 && cls.compare(cls.size() - 4, 4, " dot") == 0) {
        dot = true;
        cls.resize(cls.size() - 4);
    }
    // Turns "mark outer" into "mark.outer" to match the stored key, so the classes must come in
    // the same order as in the rule.
    for (char& c : cls)
        if (c == ' ') c = '.';
    Style s;
    // A class without a rule keeps the default style, with neither fill nor stroke, and a shape
    // then leaves no mark unless it has a fill attribute.
    const auto found = styles.find(cls);
    if (found != styles.end()) s = found->second;
    const std::string fill = attribute(line, "fill");
    // The element's own fill replaces the rule's. The short white is spelled out first because
    // colour needs six digits.
    if (!fill.empty()) s.fill = true, s.fill_rgb = colour(fill == "#fff" ? "#ffffff" : fill);
    if (dot) s.stroke = false;
    return s;
}

void set_rgb(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Fills and strokes the current path as its style says.
void paint(cairo_t* cr, const Style& s) {
    // Filling comes first so that the outline lies on top, and the path is preserved for the
    // stroke to use.
    if (s.fill) {
        set_rgb(cr, s.fill_rgb);
        cairo_fill_preserve(cr);
    }
    if (s.stroke) {
        set_rgb(cr, s.stroke_rgb);
        cairo_set_line_width(cr, s.width);
        // Set for each stroke because the context keeps the previous dash pattern; a count of zero
        // switches dashing off.
        cairo_set_dash(cr, s.dash.data(), static_cast<int>(s.dash.size()), 0);
        cairo_stroke_preserve(cr);
    }
    // Both calls above kept the path, so without this the next element would be drawn together
    // with this one.
    cairo_new_path(cr);
}

// A circular SVG arc from the current point to (x, y): its centre from the
// end points, the radius and the two flags.
void arc_to(cairo_t* cr, double r, bool large, bool sweep, double x, double y) {
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    // Half the chord as a vector, pointing from the end to the start, and its squared length.
    const double hx = (x0 - x) / 2, hy = (y0 - y) / 2, d2 = hx * hx + hy * hy;
    // Coinciding end points define no circle and would divide by zero below; nothing is drawn.
    if (d2 == 0) return;
    // The centre lies off the chord's midpoint, at right angles to it, on the side the flags
    // choose. From (1, 0) to (0, 1) with r = 1, small and sweeping, hx = 0.5, hy = -0.5, d2 = 0.5
    // and k = 1, so the centre is (0, 0); without sweep k = -1 and it is (1, 1). The clamp covers
    // a radius that rounding left just short of half the chord.
    const double k = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, r * r - d2) / d2);
    const double cx = (x0 + x) / 2 + k * hy, cy = (y0 + y) / 2 - k * hx;
    const double a0 = std::atan2(y0 - cy, x0 - cx), a1 = std::atan2(y - cy, x - cx);
    // With y running down the page, growing angles turn clockwise, which is what the sweep flag
    // means. Cairo itself adds or takes off full turns until the end angle lies on the right side
    // of the start.
    if (sweep)
        cairo_arc(cr, cx, cy, r, a0, a1);
    else
        cairo_arc_negative(cr, cx, cy, r, a0, a1);
}

void draw_path(cairo_t* cr, const std::string& d) {
    const char* p = d.c_str();
    char* next;
    // A character that is not a known step, such as the blank between two steps, is simply passed
    // over.
    while (*p != '\0') {
        const char op = *p++;
        if (op == 'M' || op == 'L') {
            const double x = std::strtod(p, &next);
            const double y = std::strtod(next, &next);
            (op == 'M' ? cairo_move_to : cairo_line_to)(cr, x, y);
            p = next;
        } else if (op == 'A') {
            const double r = std::strtod(p, &next);
            // The value is dropped, but the read is needed to move next on to the following
            // number.
            std::strtod(next, &next); // ry, the same
            std::strtod(next, &next); // the x axis' rotation, 0
            // The flags need a blank between them: written together as "01" they would be read as
            // a single number.
            const bool large = std::strtol(next, &next, 10) != 0;
            const bool sweep = std::strtol(next, &next, 10) != 0;
            const double x = std::strtod(next, &next);
            const double y = std::strtod(next, &next);
            arc_to(cr, r, large, sweep, x, y);
            p = next;
        }
    }
}

std::string unescaped(const std::string& text) {
    static const char* const kEntities[][2] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
    std::string out;
    // Goes over the source text once and never rereads its own output, so "&amp;lt;" becomes
    // "&lt;" and not "<". An ampersand that starts none of the listed entities is copied as it
    // stands.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& e : kEntities) {
            const std::string from = e[0];
            if (text.compare(i, from.size(), from) == 0) {
                out += e[1];
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

void draw_text(cairo_t* cr, const std::string& line, const Style& s) {
    // The first ">" is taken as the end of the opening tag, so attribute values must not contain
    // one.
    const std::size_t open = line.find('>'), close = line.rfind("</text>");
    const std::string text = unescaped(line.substr(open + 1, close - open - 1));
    const double x = number(line, "x"), y = number(line, "y"), size = number(line, "font-size");
    const std::string anchor = attribute(line, "text-anchor");
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           attribute(line, "font-weight") == "bold" ? CAIRO_FONT_WEIGHT_BOLD
                                                                   : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    double dx = 0;
    if (!anchor.empty()) {
        cairo_text_extents_t e;
        // The advance depends on the font and size, so both must be set before measuring. An
        // anchor other than "middle" is treated as the end.
        cairo_text_extents(cr, text.c_str(), &e);
        dx = anchor == "middle" ? -e.x_advance / 2 : -e.x_advance;
    }
    // Moving the origin to the text's position first makes the rotation turn about that point.
    cairo_translate(cr, x, y);
    // The offset of 7 skips "rotate(", and strtod stops after the angle, so a centre written
    // behind it is not read.
    const std::string transform = attribute(line, "transform");
    if (!transform.empty())
        cairo_rotate(cr, std::strtod(transform.c_str() + 7, nullptr) * std::numbers::pi / 180);
    // With a dominant-baseline present, whatever its value, the baseline is lowered by 0.35 of the
    // font size to centre the text roughly on y.
    cairo_move_to(cr, dx, attribute(line, "dominant-baseline").empty() ? 0 : 0.35 * size);
    set_rgb(cr, s.fill_rgb);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void draw_element(cairo_t* cr, const std::string& line, const Styles& styles) {
    const Style s = style_of(line, styles);
    if (line.rfind("<line", 0) == 0) {
        cairo_move_to(cr, number(line, "x1"), number(line, "y1"));
        cairo_line_to(cr, number(line, "x2"), number(line, "y2"));
    } else if (line.rfind("<circle", 0) == 0) {
        // Text returns before paint and can leave a current point behind; without a new sub-path,
        // cairo_arc would draw a line from there to the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, number(line, "cx"), number(line, "cy"), number(line, "r"), 0,
                  2 * std::numbers::pi);
    } else if (line.rfind("<rect", 0) == 0) {
        cairo_rectangle(cr, number(line, "x"), number(line, "y"), number(line, "width"),
                        number(line, "height"));
    } else if (line.rfind("<path", 0) == 0) {
        draw_path(cr, attribute(line, "d"));
    } else if (line.rfind("<text", 0) == 0) {
        draw_text(cr, line, s);
        return;
    } else {
        return;
    }
    paint(cr, s);
}

// "29.375in" or "746.125mm" in points.
double points(const std::string& length) {
    // Both examples give the same 2115 points: 29.375 * 72, and 746.125 / 25.4 * 72. A length
    // without "mm" counts as inches, and an empty one gives 0, which main turns down.
    const double v = std::strtod(length.c_str(), nullptr);
    return length.find("mm") != std::string::npos ? v / 25.4 * 72 : v * 72;
}

// A short write is reported back to cairo, which keeps the error in the surface's status for main
// to check at the end.
cairo_status_t to_file(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: draw_once SHEET.SVG OUT.PDF\n", stderr);
        return 64;
    }
    // A sheet that cannot be opened yields no lines, so it ends at the size check below with the
    // same message as a file without an <svg> line.
    std::ifstream in(argv[1]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    Styles styles;
    double width = 0, height = 0, scale = 1;
    for (const std::string& line : lines) {
        if (line.rfind("<svg", 0) == 0) {
            width = points(attribute(line, "width"));
            height = points(attribute(line, "height"));
            const std::string box = attribute(line, "viewBox");
            char* next;
            // The first two viewBox numbers, its origin, are read past and not applied. The third
            // is the width in sheet units: 2115 points over a width of 29.375 gives 72 points a
            // unit, used for both directions.
            std::strtod(box.c_str(), &next);
            std::strtod(next, &next);
            scale = width / std::strtod(next, nullptr);
        }
        if (line.size() > 1 && line[0] == '.' && line.find('{') != std::string::npos)
            read_rule(line, styles);
    }
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "draw_once: %s holds no sheet\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(to_file, out, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    for (const std::string& line : lines)
        draw_element(cr, line, styles);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing writes out what is left of the PDF, so the status is read after it, and before the
    // surface is destroyed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The file is closed first, whatever the drawing's outcome, and a failed close counts as a
    // failure too, since buffered bytes may only reach the disk then.
    return std::fclose(out) == 0 && ok ? 0 : 1;
}
