// The sheet: the wheel at full size, a ring of table settings round it, the
// "0" of the spoke centre line the settings start from, and below it a title
// block with the layout's figures and the two check dimensions that tell
// whether the printer kept the scale.
#include "draw/svg.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kMargin = 0.4;
constexpr double kTopRoom = 0.45; // above the wheel: the "0" and the direction arrow
constexpr double kTitleFont = 0.12;
constexpr double kTitleLeading = 0.19;
constexpr double kCheckBar = 1.0;        // the check dimension, inches
constexpr double kLeastWidth = 6.5;

struct Sheet {
    double width, height;
    double title_font, title_leading;
    Point centre; // the wheel's centre on the sheet
    double title_top;
    double box_height; // the layout check's box at the top; 0 when it found nothing
};

struct Svg {
    std::FILE* out;
    Sheet sheet;
};

// Sheet coordinates of a point of the drawing (y grows downwards there).
Point on_sheet(const Svg& s, Point p) {
    return {s.sheet.centre.x + p.x, s.sheet.centre.y - p.y};
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::vector<std::string> title_lines(const Drawing& d) {
    const PrintedValues& v = d.section.printed;
    const std::string in = std::string(" ") + unit_name(d.section.unit);
    return {
        std::string("FLYWHEEL WEB SPACES: ") +
            (d.section.nearest ? "nearest integral angle solution" : "exact solution"),
        "Spokes " + v.spokes + "    R1 " + v.R1 + in + "    R2 " + v.R2 + in + "    inner holes " +
            v.D1 + in + "    outer holes " + v.D2 + in,
        "d2 " + v.d2 + in + "    theta1 " + v.theta1 + " deg    theta2 " + v.theta2 +
            " deg    outer pair " + v.outer_pair_angle + " deg",
        "phi " + v.phi + " deg    x " + v.x + in + " plus half the cutter diameter",
        "Inner spoke width " + v.inner_spoke_width + in + "    outer spoke width " +
            v.outer_spoke_width + in + "    W " + v.W + in,
        "Table settings in degrees count clockwise from the spoke centre line marked 0.",
        "Print at actual size (100 %): both bars below must measure 1 in.",
    };
}

// The layout check's lines, wrapped at a word to fit the narrowest sheet.
std::vector<std::string> box_lines(const Drawing& d) {
    constexpr std::size_t kMostChars = 76;
    std::vector<std::string> out;
    for (const std::string& finding : d.section.findings) {
        std::string line;
        std::size_t at = 0;
        while (at < finding.size()) {
            std::size_t end = finding.find(' ', at);
            if (end == std::string::npos) end = finding.size();
            const std::string word = finding.substr(at, end - at);
            if (!line.empty() && line.size() + 1 + word.size() > kMostChars) {
                out.push_back(line);
                line = "    ";
            } else if (!line.empty() && line != "    ") {
                line += ' ';
            }
            line += word;
            at = end + 1;
        }
        out.push_back(line);
    }
    return out;
}

Sheet lay_out(const Drawing& d, const std::vector<std::string>& lines,
              const std::vector<std::string>& box) {
    std::size_t longest = 0;
    for (const std::string& l : lines)
        longest = std::max(longest, l.size());
    Sheet s{};
    s.title_font = kTitleFont * d.text_scale;
    s.title_leading = kTitleLeading * d.text_scale;
    const double text_width = kCharWidth * s.title_font * static_cast<double>(longest);
    const double top_room = kTopRoom * d.text_scale;
    const double wheel = 2 * d.extent + top_room;
    s.width = std::max({wheel + 2 * kMargin, text_width + 2 * kMargin, kLeastWidth});
    s.box_height = box.empty() ? 0 : s.title_leading * static_cast<double>(box.size()) + 0.25;
    const double below_box = s.box_height > 0 ? s.box_height + 0.2 : 0;
    s.centre = {s.width / 2, kMargin + below_box + top_room + d.extent};
    s.title_top = s.centre.y + d.extent + 0.3;
    s.height = s.title_top + s.title_leading * static_cast<double>(lines.size()) + 0.2 + kCheckBar +
               kMargin;
    return s;
}

void write_head(const Svg& s) {
    std::fprintf(s.out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.3fin\" height=\"%.3fin\" "
                 "viewBox=\"0 0 %.3f %.3f\">\n"
                 "<title>Flywheel web spaces, full size</title>\n"
                 "<style>\n"
                 ".construction{fill:none;stroke:#8a8a8a;stroke-width:0.006;"
                 "stroke-dasharray:0.06 0.03}\n"
                 ".centre-line{fill:none;stroke:#8a8a8a;stroke-width:0.006;"
                 "stroke-dasharray:0.12 0.03 0.02 0.03}\n"
                 ".opening{fill:#fbf1c7;stroke:#7a5c00;stroke-width:0.01}\n"
                 ".cut{stroke:#b22222;stroke-width:0.016;stroke-linecap:round}\n"
                 ".hole{fill:%s;stroke:#000;stroke-width:0.008}\n"
                 ".leader{stroke:%s;stroke-width:0.004;stroke-dasharray:0.02 0.02}\n"
                 "text{font-family:'DejaVu Sans',Arial,sans-serif;fill:#222}\n"
                 ".inner-label{fill:%s}\n"
                 ".check{stroke:#000;stroke-width:0.012}\n"
                 "</style>\n"
                 "<rect width=\"%.3f\" height=\"%.3f\" fill=\"#fff\"/>\n",
                 s.sheet.width, s.sheet.height, s.sheet.width, s.sheet.height, kHoleColour,
                 kHoleColour, kHoleColour, s.sheet.width, s.sheet.height);
}

void write_line(const Svg& s, const char* cls, Point a, Point b) {
    const Point p = on_sheet(s, a), q = on_sheet(s, b);
    std::fprintf(s.out, "<line class=\"%s\" x1=\"%.4f\" y1=\"%.4f\" x2=\"%.4f\" y2=\"%.4f\"/>\n",
                 cls, p.x, p.y, q.x, q.y);
}

void write_circle(const Svg& s, const char* cls, Point c, double r) {
    const Point p = on_sheet(s, c);
    std::fprintf(s.out, "<circle class=\"%s\" cx=\"%.4f\" cy=\"%.4f\" r=\"%.4f\"/>\n", cls, p.x,
                 p.y, r);
}

// The clockwise sweep from a to b about c, in radians, 0 to 2 pi.
double clockwise_sweep(Point c, Point a, Point b) {
    const double from = std::atan2(a.y - c.y, a.x - c.x), to = std::atan2(b.y - c.y, b.x - c.x);
    double sweep = from - to;
    while (sweep < 0)
        sweep += 2 * std::numbers::pi;
    while (sweep >= 2 * std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    return sweep;
}

void write_opening(const Svg& s, const Outline& o) {
    Point at = o.start;
    const Point start = on_sheet(s, at);
    std::fprintf(s.out, "<path class=\"opening\" d=\"M%.4f %.4f", start.x, start.y);
    for (const OutlineStep& step : o.steps) {
        const Point to = on_sheet(s, step.to);
        if (step.arc) {
            // Clockwise in the drawing is clockwise on the sheet: sweep flag 1.
            const bool large = clockwise_sweep(step.centre, at, step.to) > std::numbers::pi;
            std::fprintf(s.out, " A%.4f %.4f 0 %d 1 %.4f %.4f", step.radius, step.radius,
                         large ? 1 : 0, to.x, to.y);
        } else {
            std::fprintf(s.out, " L%.4f %.4f", to.x, to.y);
        }
        at = step.to;
    }
    std::fputs(" Z\"/>\n", s.out);
}

// Radial text at the label's angle; on the left half it is turned round so
// that nothing reads upside down.
void write_label(const Svg& s, const Drawing& d, const SettingLabel& l) {
    const Point p = on_sheet(s, scale_point(direction(l.angle), l.radius));
    const double a = std::fmod(std::fmod(l.angle, 360) + 360, 360);
    const bool left = a > 180;
    const double rotation = left ? a + 90 : a - 90;
    std::fprintf(s.out,
                 "<text class=\"setting%s\" x=\"%.4f\" y=\"%.4f\" font-size=\"%.4f\" "
                 "text-anchor=\"%s\" dominant-baseline=\"central\" "
                 "transform=\"rotate(%.4f %.4f %.4f)\">%s</text>\n",
                 l.inner ? " inner-label" : "", p.x, p.y, d.font, left ? "end" : "start", rotation,
                 p.x, p.y, escaped(l.text).c_str());
}

void write_wheel(const Svg& s, const Drawing& d) {
    const FlywheelLayout& L = d.section.layout;
    for (const Outline& o : d.openings)
        write_opening(s, o);
    write_circle(s, "construction", {0, 0}, L.R1);
    write_circle(s, "construction", {0, 0}, L.R2);
    for (const Segment& c : d.centre_lines)
        write_line(s, "centre-line", c.a, c.b);
    for (const Segment& c : d.cuts)
        write_line(s, "cut", c.a, c.b);
    const double ring = d.labels.empty() ? d.rim : d.labels[0].radius;
    for (const Hole& h : d.holes) {
        if (!h.inner) continue;
        const Point dir = direction(h.setting);
        write_line(s, "leader", scale_point(dir, L.R1 + L.r1), scale_point(dir, ring - 0.03));
    }
    for (const Hole& h : d.holes)
        write_circle(s, h.inner ? "hole inner" : "hole outer", h.centre, h.radius);
    for (const SettingLabel& l : d.labels)
        write_label(s, d, l);
}

// The "0" at the end of spoke 0's centre line, and an arrow showing the
// direction in which the settings count.
void write_zero_mark(const Svg& s, const Drawing& d) {
    const double r = d.extent + 0.12 * d.text_scale;
    const Point zero = on_sheet(s, {0, r});
    std::fprintf(s.out,
                 "<text x=\"%.4f\" y=\"%.4f\" font-size=\"%.4f\" font-weight=\"bold\" "
                 "text-anchor=\"middle\" dominant-baseline=\"central\">0</text>\n",
                 zero.x, zero.y, 0.16 * d.text_scale);
    write_line(s, "centre-line", {0, d.rim}, {0, r - 0.1});
    const Point from = on_sheet(s, scale_point(direction(4), r));
    const Point to = on_sheet(s, scale_point(direction(16), r));
    const Point tip = on_sheet(s, scale_point(direction(20), r));
    std::fprintf(s.out,
                 "<path d=\"M%.4f %.4f A%.4f %.4f 0 0 1 %.4f %.4f\" fill=\"none\" stroke=\"#222\" "
                 "stroke-width=\"0.01\"/>\n",
                 from.x, from.y, r, r, to.x, to.y);
    const Point side = on_sheet(s, scale_point(direction(16), r + 0.04));
    const Point other = on_sheet(s, scale_point(direction(16), r - 0.04));
    std::fprintf(s.out, "<path d=\"M%.4f %.4f L%.4f %.4f L%.4f %.4f Z\" fill=\"#222\"/>\n", tip.x,
                 tip.y, side.x, side.y, other.x, other.y);
}

// A bar of kCheckBar along `along` (a unit vector) from `from`, with end
// ticks across it, and its label at `label`; all in sheet coordinates.
void write_check_bar(const Svg& s, const char* id, Point from, Point along, Point label) {
    constexpr double kTick = 0.06;
    const Point to = {from.x + kCheckBar * along.x, from.y + kCheckBar * along.y};
    const Point across = {along.y * kTick, along.x * kTick};
    std::fprintf(s.out, "<g class=\"check\" id=\"%s\">", id);
    const Point ends[3][2] = {{from, to},
                              {{from.x - across.x, from.y - across.y}, {from.x + across.x, from.y + across.y}},
                              {{to.x - across.x, to.y - across.y}, {to.x + across.x, to.y + across.y}}};
    for (const auto& e : ends)
        std::fprintf(s.out, "<line x1=\"%.4f\" y1=\"%.4f\" x2=\"%.4f\" y2=\"%.4f\"/>", e[0].x,
                     e[0].y, e[1].x, e[1].y);
    std::fprintf(s.out,
                 "</g>\n<text x=\"%.4f\" y=\"%.4f\" font-size=\"0.1\">must measure 1 in</text>\n",
                 label.x, label.y);
}

void write_title_block(const Svg& s, const std::vector<std::string>& lines) {
    double y = s.sheet.title_top;
    for (std::size_t i = 0; i < lines.size(); ++i, y += s.sheet.title_leading)
        std::fprintf(
            s.out,
            "<text x=\"%.4f\" y=\"%.4f\" font-size=\"%.3f\" xml:space=\"preserve\"%s>%s</text>\n",
            kMargin, y, s.sheet.title_font, i == 0 ? " font-weight=\"bold\"" : "",
            escaped(lines[i]).c_str());
    // The check dimensions: 1 in along x, 1 in along y.
    const double x0 = kMargin, y0 = y + 0.25 * s.sheet.title_font / kTitleFont;
    write_check_bar(s, "check-x", {x0, y0}, {1, 0}, {x0, y0 + 0.2});
    write_check_bar(s, "check-y", {x0 + 2.2, y0 - 0.1}, {0, 1}, {x0 + 2.32, y0 + 0.45});
}

// What the layout check found, boxed at the top of the sheet where it is
// read before anything else.
void write_findings_box(const Svg& s, const std::vector<std::string>& box) {
    if (box.empty()) return;
    std::fprintf(s.out,
                 "<rect id=\"findings\" x=\"%.4f\" y=\"%.4f\" width=\"%.4f\" height=\"%.4f\" "
                 "fill=\"#fff4d6\" stroke=\"#b22222\" stroke-width=\"0.03\"/>\n",
                 kMargin, kMargin, s.sheet.width - 2 * kMargin, s.sheet.box_height);
    double y = kMargin + 0.1 + s.sheet.title_leading * 0.75;
    for (const std::string& line : box) {
        std::fprintf(s.out,
                     "<text class=\"finding\" x=\"%.4f\" y=\"%.4f\" font-size=\"%.3f\" "
                     "font-weight=\"bold\" xml:space=\"preserve\">%s</text>\n",
                     kMargin + 0.12, y, s.sheet.title_font, escaped(line).c_str());
        y += s.sheet.title_leading;
    }
}

} // namespace

bool write_svg(std::FILE* out, const Drawing& d) {
    const std::vector<std::string> lines = title_lines(d);
    const std::vector<std::string> box = box_lines(d);
    Svg s{out, lay_out(d, lines, box)};
    write_head(s);
    write_findings_box(s, box);
    write_wheel(s, d);
    write_zero_mark(s, d);
    write_title_block(s, lines);
    std::fputs("</svg>\n", out);
    return std::fflush(out) == 0 && !std::ferror(out);
}
