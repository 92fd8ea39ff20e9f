// SPDX-License-Identifier: MIT
// The drawing of a layout: every element in the report's length unit, in
// spoke 0's frame (its centre line along +y, the table settings counting
// clockwise from it), so that geometry can be checked without any markup.
#pragma once

#include <string>
#include <vector>

#include "layout/report_reader.h"

struct Point {
    double x, y;
};

struct Segment {
    Point a, b;
};

struct Hole {
    Point centre;
    double radius;
    double setting;           // table setting, degrees
    std::string setting_text; // the setting as the report prints it
    int number;               // machining order: inner holes 1 to n, then the outer holes
    bool inner;
};

// A step of an outline: a straight line, or a clockwise arc about `centre`.
struct OutlineStep {
    Point to;
    bool arc;
    Point centre;
    double radius;
};

// The boundary of one web space's opening: inner hole, the two cuts, the
// two outer holes and the rim arc that joins their outer edges.
struct Outline {
    Point start;
    std::vector<OutlineStep> steps;
};

// A hole's label, placed radially outside the wheel at its hole's angle:
// its number and its setting.
struct SettingLabel {
    double angle;  // degrees, clockwise from spoke 0's centre line
    double radius; // where the text starts (the end nearest the wheel)
    std::string text;
    bool inner;
};

// One line of the cut list: a spoke edge as the machinist cuts it.  Turned
// by its setting (the drawing turned as the table turns it, so that what
// stands at the setting comes to the 0 line), the cut runs parallel to the
// y axis from `from` to `to`: its offset is their x, its ends their y.
struct CutEntry {
    std::size_t cut;  // of Drawing::cuts
    int number;       // "C1" on the drawing and in the list
    double setting;   // degrees, 0 to 360
    bool plus;        // the +x edge of its spoke (its mirror image is at -x)
    Point from, to;   // the cut's ends, the inner tangent point first, after the turn
};

struct Drawing {
    ReportSection section;
    double per_inch;                   // drawing units in an inch, as the unit gives it
    double cutter;                     // the cutter's diameter; 0 when none was given
    // The rotation the cuts are drawn at: the report's phi, or the spoke
    // edge's where a NOTE found the search's wrong.
    double phi;
    bool phi_noted; // the NOTE's rotation is drawn
    std::vector<Hole> holes;           // inner holes first, then outer holes, as listed
    std::size_t inner_count;           // of the holes, the inner ones
    std::vector<Segment> cuts;         // two per spoke: the leading edge, then the other
    std::vector<Segment> cutter_paths; // the cutter's centre for each cut, when given
    std::vector<CutEntry> cut_list;    // every cut: the +x edges by setting, then the -x edges
    std::vector<Segment> centre_lines; // one per spoke, centre to beyond the rim
    std::vector<Outline> openings;     // one per web space, where the cuts close it
    std::vector<SettingLabel> labels;  // one per hole, or none when they would not fit near the rim
    bool rim_labels;                   // the settings are labelled at the rim
    double rim;                        // radius of the wheel's outermost hole edge
    double font;                       // height of the setting labels
    double extent;                     // radius within which the wheel's drawing lies
};

// Labels and the title block are set in one sans-serif face; this is the
// width of its average character (and of a digit), in font heights.
inline constexpr double kCharWidth = 0.6;
// Text sizes, in inches: readable at full size, never crowding the wheel.
inline constexpr double kPoint = 1.0 / 72;
inline constexpr double kLeastLabelFont = 7 * kPoint;
inline constexpr double kMostLabelFont = 10 * kPoint;

// The elements by name.  Web space k lies clockwise after spoke k; its first
// outer hole stands theta2 after spoke k, its second theta2 before spoke k + 1.
// Of spoke k's two cuts, the leading one is on its clockwise (+x) side.
const Hole& inner_hole(const Drawing& d, int web_space);
const Hole& outer_hole(const Drawing& d, int web_space, bool second);
const Segment& spoke_cut(const Drawing& d, int spoke, bool leading);

// The characters of a UTF-8 text, for its width.
std::size_t glyph_count(const std::string& text);
// "#7": a hole's number as it stands beside the hole and on its label.
std::string hole_number_text(const Hole& h);

// The direction `degrees` clockwise from +y, and a point scaled from the centre.
Point direction(double degrees);
Point scale_point(Point a, double k);

// Computes the drawing; false with `error` when the layout cannot be drawn.
// `cutter` is the cutter's diameter in the report's unit, 0 for none; a
// cutter wider than the smaller hole is refused.
bool compute_drawing(const ReportSection& section, double cutter, Drawing& out, std::string& error);

// "C3": a cut's number as it stands beside the cut and in the cut list.
std::string cut_number_text(const CutEntry& c);

// A point turned clockwise by `degrees` about the centre; the table at a
// setting s shows the drawing turned by -s.
Point turn_point(Point p, double degrees);

// Distance of a point from the line through a segment.
double distance_to_line(Point p, const Segment& s);

// atan2(y, x) and hypot(dx, dy) as the drawing takes them: IEEE's basic
// operations and the core's correctly rounded arc sine, the same bits on
// every platform (the C library's differ in the last bit now and then).
// Within a few ulps of the exact values.
double plane_angle(double y, double x);
double plane_length(double dx, double dy);
