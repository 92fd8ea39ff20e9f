// SPDX-License-Identifier: MIT
// The geometry of the drawing.  The spoke edge on the +x side of spoke 0 is
// the line x cos(phi) + y sin(phi) = x: turned by phi on the table, that is
// the line the cutter follows at the table offset x, tangent to the inner
// and the outer hole.  The edge on the other side is its mirror image, and
// every other spoke is spoke 0 turned by its pitch.
//
// Every coordinate is made of IEEE's basic operations and the core's
// correctly rounded sine, cosine and arc sine, never the C library's
// transcendental functions, whose last bit differs from one library to the
// next: so the same report draws the same bytes on every platform.
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "layout/check.h"
#include "layout/exact_math.h"
#include "layout/geometry.h"

namespace {

constexpr double kLabelGap = 0.12;     // inches from the rim to the label ring
constexpr double kLabelSpacing = 1.35; // label pitch along the ring, in label heights
constexpr double kMostLabelRing = 2.0; // inches beyond the rim the labels may take

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The sine and cosine of degrees, the radians formed in double as the
// drawing always has (not the core's stored factor), correctly rounded.
double sin_of(double degrees) {
    return exact_sin(radians(degrees));
}

double cos_of(double degrees) {
    return exact_cos(radians(degrees));
}

// Turns a point clockwise by `degrees` about the centre.
Point turn(Point p, double degrees) {
    const double c = cos_of(degrees), s = sin_of(degrees);
    return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

Point mirror(Point p) {
    return {-p.x, p.y};
}

// Where a hole touches the +x edge of spoke 0: its centre less its radius
// along the edge's normal.
Point tangent_point(Point centre, double radius, double phi) {
    return {centre.x - radius * cos_of(phi), centre.y - radius * sin_of(phi)};
}

// The angle from one spoke to the next: the inner hole stands midway, theta1
// from each.
double spoke_pitch(const FlywheelLayout& L) {
    return 2 * inner_hole_angle(L.spokes);
}

// One hole per listed setting and none beside: the lists are the machinist's
// work, so a hole the report leaves out (the outer hole at 360 that is the
// one at 0 again) is not drawn twice.  The listed settings are the first of
// the sequence below, as the reader has checked.
void place_holes(Drawing& d) {
    const FlywheelLayout& L = d.section.layout;
    const double pitch = spoke_pitch(L), theta1 = inner_hole_angle(L.spokes);
    const std::vector<std::string>& inner = d.section.inner_settings;
    const std::vector<std::string>& outer = d.section.outer_settings;
    int number = 0;
    for (std::size_t k = 0; k < inner.size() && k < static_cast<std::size_t>(L.spokes); ++k) {
        const double setting = pitch * static_cast<double>(k) + theta1;
        d.holes.push_back(
            {scale_point(direction(setting), L.R1), L.r1, setting, inner[k], ++number, true});
    }
    d.inner_count = d.holes.size();
    // The outer holes in the report's order: theta2 after spoke 0, the pair
    // angle on to the other hole of that web space, then across spoke 1.
    for (std::size_t i = 0; i < outer.size() && i < 2 * static_cast<std::size_t>(L.spokes); ++i) {
        const double web = pitch * static_cast<double>(i / 2);
        const double setting = i % 2 == 0 ? web + L.theta2 : web + pitch - L.theta2;
        d.holes.push_back(
            {scale_point(direction(setting), L.R2), L.r2, setting, outer[i], ++number, false});
    }
}

void place_cuts(Drawing& d) {
    const FlywheelLayout& L = d.section.layout;
    const double pitch = spoke_pitch(L);
    const Point inner =
        tangent_point(scale_point(direction(inner_hole_angle(L.spokes)), L.R1), L.r1, d.phi);
    const Point outer = tangent_point(scale_point(direction(L.theta2), L.R2), L.r2, d.phi);
    for (int k = 0; k < L.spokes; ++k) {
        const double at = pitch * k;
        d.cuts.push_back({turn(inner, at), turn(outer, at)});
        d.cuts.push_back({turn(mirror(inner), at), turn(mirror(outer), at)});
        d.centre_lines.push_back(
            {{0, 0}, scale_point(direction(at), d.rim + kLabelGap * d.per_inch / 2)});
    }
    if (d.cutter <= 0) return;
    // The cutter's centre runs half its diameter off the edge, into the web
    // space: along the edge's normal, towards the holes it is tangent to.
    const Point normal =
        scale_point({cos_of(d.phi), sin_of(d.phi)}, d.cutter / 2);
    const Segment path = {{inner.x + normal.x, inner.y + normal.y},
                          {outer.x + normal.x, outer.y + normal.y}};
    for (int k = 0; k < L.spokes; ++k) {
        const double at = pitch * k;
        d.cutter_paths.push_back({turn(path.a, at), turn(path.b, at)});
        d.cutter_paths.push_back({turn(mirror(path.a), at), turn(mirror(path.b), at)});
    }
}

double wrapped_degrees(double degrees) {
    const double a = std::fmod(std::fmod(degrees, 360) + 360, 360);
    return a >= 360 ? 0 : a;
}

// How far either end of a cut may stand off the mill's y axis direction, the
// table turned to the setting the report's phi gives, and that setting still
// be listed: the holes are drawn at their printed sizes and circles, three
// decimals each, which tilts the drawn tangent a little (the whole-degree
// solution's R1 printed 0.436 turns the demo's cut by 0.005 deg).
constexpr double kDrawnEdgeSlack = 0.002; // inches

// The rotation the machinist reads: the report's phi, or the NOTE's.
double printed_rotation(const Drawing& d) {
    const std::string& text = d.phi_noted ? d.section.noted_phi : d.section.printed.phi;
    return std::strtod(text.c_str(), nullptr);
}

// A cut's table setting: its spoke's centre line less phi for a +x edge, plus
// phi for its mirror image, as the title block's phi gives it (so that the
// whole-degree solution's cuts are set at whole degrees), unless the cut as
// drawn, turned by that setting, leans off the y axis by more than the
// printing explains; then the drawn cut's own direction, from the inner
// tangent point to the outer, clockwise from +y.
double listed_setting(const Drawing& d, std::size_t i) {
    const Segment& s = d.cuts[i];
    const double drawn =
        wrapped_degrees(plane_angle(s.b.x - s.a.x, s.b.y - s.a.y) * 180 / std::numbers::pi);
    const double spoke = spoke_pitch(d.section.layout) * static_cast<double>(i / 2);
    const double phi = printed_rotation(d);
    const double printed = wrapped_degrees(i % 2 == 0 ? spoke - phi : spoke + phi);
    const Point a = turn(s.a, -printed), b = turn(s.b, -printed);
    return std::fabs(b.x - a.x) <= kDrawnEdgeSlack * d.per_inch ? printed : drawn;
}

// The cut list: each cut at its setting, so that the table turned to it
// brings the cut parallel to the mill's y axis, running away from the
// table's centre.  All the +x edges first, then all the -x edges, each by
// setting, so that the offset changes sign once.
void place_cut_list(Drawing& d) {
    for (std::size_t i = 0; i < d.cuts.size(); ++i) {
        const Segment& s = d.cuts[i];
        const double setting = listed_setting(d, i);
        d.cut_list.push_back(
            {i, 0, setting, i % 2 == 0, turn(s.a, -setting), turn(s.b, -setting)});
    }
    std::stable_sort(d.cut_list.begin(), d.cut_list.end(),
                     [](const CutEntry& a, const CutEntry& b) {
                         if (a.plus != b.plus) return a.plus;
                         return a.setting < b.setting;
                     });
    for (std::size_t i = 0; i < d.cut_list.size(); ++i)
        d.cut_list[i].number = static_cast<int>(i) + 1;
}

// The opening between spoke k and spoke k + 1, traversed clockwise.  Only a
// layout whose outer holes lie inside their web space closes it.
void place_openings(Drawing& d) {
    const FlywheelLayout& L = d.section.layout;
    if (!(L.theta2 > 0 && L.theta2 < inner_hole_angle(L.spokes)) || L.r1 <= 0 || L.r2 <= 0) return;
    if (d.holes.size() != 3 * static_cast<std::size_t>(L.spokes)) return;
    for (int k = 0; k < L.spokes; ++k) {
        const Segment& cut_here = spoke_cut(d, k, true);
        const Segment& cut_next = spoke_cut(d, (k + 1) % L.spokes, false);
        const Hole& inner = inner_hole(d, k);
        const Hole& first = outer_hole(d, k, false);
        const Hole& second = outer_hole(d, k, true);
        const double rim_radius = L.R2 + L.r2;
        Outline o{cut_here.a, {}};
        o.steps.push_back({cut_here.b, false, {}, 0});
        o.steps.push_back(
            {scale_point(direction(first.setting), rim_radius), true, first.centre, L.r2});
        o.steps.push_back(
            {scale_point(direction(second.setting), rim_radius), true, {0, 0}, rim_radius});
        o.steps.push_back({cut_next.b, true, second.centre, L.r2});
        o.steps.push_back({cut_next.a, false, {}, 0});
        o.steps.push_back({cut_here.a, true, inner.centre, L.r1});
        d.openings.push_back(o);
    }
}

// "#1 30.000": the number marked as one, so that it does not run into the
// setting ("1 30.000" reads as 130.000).  One character more than a bare
// number keeps the demonstration's wheel narrow enough for the check bars
// beside it.
std::string rim_label(const Hole& h) {
    return hole_number_text(h) + " " + h.setting_text;
}

// One label per hole on a ring outside the rim: its number and its setting.
// The text shrinks to its least readable size and the ring moves out as far
// as needed for neighbouring labels to clear each other.
void place_labels(Drawing& d) {
    std::vector<double> angles;
    for (const Hole& h : d.holes)
        angles.push_back(std::fmod(std::fmod(h.setting, 360) + 360, 360));
    std::sort(angles.begin(), angles.end());
    double least_gap = 360;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 360;
        if (next - angles[i] > 1e-9) least_gap = std::min(least_gap, next - angles[i]);
    }
    const double ring = d.rim + kLabelGap * d.per_inch;
    const double fits = radians(least_gap) * ring / kLabelSpacing;
    d.font = std::clamp(fits, kLeastLabelFont * d.per_inch, kMostLabelFont * d.per_inch);
    const double radius = std::max(ring, kLabelSpacing * d.font / radians(least_gap));
    std::size_t longest = 0;
    for (const Hole& h : d.holes)
        longest = std::max(longest, glyph_count(rim_label(h)));
    const double extent = radius + kCharWidth * d.font * static_cast<double>(longest);
    // Holes too close together for their labels to clear each other near
    // the rim: the settings are read from the hole list, and the numbers
    // beside the holes name them, rather than a ring of labels far out that
    // would take a sheet of its own.
    d.rim_labels = extent - d.rim <= kMostLabelRing * d.per_inch;
    if (!d.rim_labels) {
        d.extent = ring;
        return;
    }
    for (const Hole& h : d.holes)
        d.labels.push_back({h.setting, radius, rim_label(h), h.inner});
    d.extent = extent;
}

// The spoke edge's rotation for the holes as drawn (at the printed figures),
// the root nearest the NOTE's, so that the drawn cut is tangent to the drawn
// holes; the NOTE's own figure when the printed ones give no tangent.
double noted_rotation(const ReportSection& section) {
    const double noted = std::strtod(section.noted_phi.c_str(), nullptr);
    FlywheelLayout at = section.layout;
    at.theta1 = inner_hole_angle(at.spokes);
    double phi;
    return true_rotation(at, noted, phi) ? phi : noted;
}

} // namespace

std::size_t glyph_count(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // not a UTF-8 continuation byte
    return n;
}

// Built by appending: GCC 12 at -O3 warns (-Wrestrict) on the inlined
// "#" + std::to_string(...), wrongly.
std::string hole_number_text(const Hole& h) {
    std::string text = "#";
    text += std::to_string(h.number);
    return text;
}

std::string cut_number_text(const CutEntry& c) {
    std::string text = "C";
    text += std::to_string(c.number);
    return text;
}

Point turn_point(Point p, double degrees) {
    return turn(p, degrees);
}

const Hole& inner_hole(const Drawing& d, int web_space) {
    return d.holes[static_cast<std::size_t>(web_space)];
}

const Hole& outer_hole(const Drawing& d, int web_space, bool second) {
    return d.holes[d.inner_count + 2 * static_cast<std::size_t>(web_space) + (second ? 1 : 0)];
}

const Segment& spoke_cut(const Drawing& d, int spoke, bool leading) {
    return d.cuts[2 * static_cast<std::size_t>(spoke) + (leading ? 0 : 1)];
}

Point scale_point(Point a, double k) {
    return {a.x * k, a.y * k};
}

Point direction(double degrees) {
    return {sin_of(degrees), cos_of(degrees)};
}

// atan t = asin(t / sqrt(1 + t^2)) for the ratio t <= 1 of the smaller side
// to the larger, where the arc sine is at most 45 degrees and well
// conditioned; the rest of the circle by the signs, as atan2 gives it.
double plane_angle(double y, double x) {
    constexpr double kPi = std::numbers::pi, kHalfPi = std::numbers::pi / 2;
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (std::isnan(x) || std::isnan(y)) return x + y;
    double a = 0; // from the +x axis, 0 to 90 degrees; 0 for the origin
    if (ay <= ax && ax > 0) {
        const double t = ay / ax;
        a = exact_asin(std::min(t / std::sqrt(1 + t * t), 1.0));
    } else if (ay > ax) {
        const double t = ax / ay;
        a = kHalfPi - exact_asin(std::min(t / std::sqrt(1 + t * t), 1.0));
    }
    if (std::signbit(x)) a = kPi - a;
    return std::copysign(a, y);
}

// sqrt(dx^2 + dy^2), within an ulp and a half; scaled by the larger side
// only where a square would overflow or lose its bits below the normal
// range, far beyond any drawing's sizes.
double plane_length(double dx, double dy) {
    constexpr double kLargest = 0x1p500, kLeast = 0x1p-500;
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    const double big = std::max(ax, ay), small = std::min(ax, ay);
    if (big == 0 || std::isinf(big)) return big;
    if (big < kLargest && (small == 0 || small > kLeast)) return std::sqrt(dx * dx + dy * dy);
    const double t = small / big;
    return big * std::sqrt(1 + t * t);
}

double distance_to_line(Point p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double length = plane_length(dx, dy);
    if (length == 0) return plane_length(p.x - s.a.x, p.y - s.a.y);
    return std::fabs((p.x - s.a.x) * dy - (p.y - s.a.y) * dx) / length;
}

bool compute_drawing(const ReportSection& section, double cutter, Drawing& out,
                     std::string& error) {
    const FlywheelLayout& L = section.layout;
    const double per_inch = unit_info(section.unit).per_inch;
    // A template is only of use for a wheel that can be made.
    if (L.spokes < 1 || L.spokes > 360) {
        error = "cannot draw " + std::to_string(L.spokes) + " spokes (1 to 360 can be drawn)";
        return false;
    }
    // A wheel of more than 1000 in would need a sheet no printer could tile.
    constexpr double kMostRadius = 1000;
    if (!(L.R1 > 0 && L.R2 > 0 && L.D1 >= 0 && L.D2 >= 0) ||
        !(L.R1 + L.r1 <= kMostRadius * per_inch) || !(L.R2 + L.r2 <= kMostRadius * per_inch)) {
        error = "cannot draw hole circles and holes of these sizes";
        return false;
    }
    // The hole as the report prints it: a cutter that prints as the smaller
    // hole's diameter is that hole's size.
    const double smaller_hole = std::min(L.D1, L.D2);
    if (std::strtod(printed_decimal(cutter).c_str(), nullptr) > smaller_hole) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "a cutter of %.3f %s is wider than the smaller hole (%.3f %s)", cutter,
                      unit_name(section.unit), smaller_hole, unit_name(section.unit));
        error = text;
        return false;
    }
    out = Drawing{};
    out.section = section;
    out.per_inch = per_inch;
    out.cutter = cutter;
    out.phi = L.phi;
    out.phi_noted = !section.noted_phi.empty();
    if (out.phi_noted) out.phi = noted_rotation(section);
    out.rim = std::max(L.R2 + L.r2, L.R1 + L.r1);
    place_holes(out);
    place_cuts(out);
    place_cut_list(out);
    place_openings(out);
    place_labels(out);
    return true;
}
