// The drawing of a layout: every element in inches, in spoke 0's frame (its
// centre line along +y, the table settings counting clockwise from it), so
// that geometry can be checked without any markup.
#pragma once

#include <string>
#include <vector>

#include "report_reader.h"

struct Point {
    double x, y;
};

struct Segment {
    Point a, b;
};

struct Hole {
    Point centre;
    double radius;
    double setting;    // table setting, degrees
    std::string label; // the setting as the report prints it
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

// A setting's label, placed radially outside the wheel at its hole's angle.
struct SettingLabel {
    double angle;  // degrees, clockwise from spoke 0's centre line
    double radius; // where the text starts (the end nearest the wheel)
    std::string text;
    bool inner;
};

struct Drawing {
    ReportSection section;
    std::vector<Hole> holes;           // inner holes first, then outer holes
    std::vector<Segment> cuts;         // two per spoke: the +x edge, then the other
    std::vector<Segment> centre_lines; // one per spoke, centre to beyond the rim
    std::vector<Outline> openings;     // one per web space, where the cuts close it
    std::vector<SettingLabel> labels;  // one per hole
    double rim;                        // radius of the wheel's outermost hole edge
    double text_scale;                 // 1 for a wheel of ordinary size, more for a large one
    double font;                       // height of the setting labels
    double label_length;               // room a label takes, radially
    double extent;                     // radius within which the wheel's drawing lies
};

// The direction `degrees` clockwise from +y, and a point scaled from the centre.
Point direction(double degrees);
Point scale_point(Point a, double k);

// Computes the drawing; false with `error` when the layout cannot be drawn.
bool compute_drawing(const ReportSection& section, Drawing& out, std::string& error);

// Distance of a point from the line through a segment.
double distance_to_line(Point p, const Segment& s);
