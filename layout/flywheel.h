// The flywheel layout: the record of one web-space layout, the solver that
// finds the rotary-table rotation bringing a spoke edge parallel to the mill's
// y axis, and the report writer.
//
// Angles are degrees.  Lengths are in the unit the user answered in (inches
// unless the run asked for millimetres): nothing in the calculation depends on
// it but the labels.  A new record is all zeros.
#pragma once

#include <cstddef>
#include <cstdint>

struct FlywheelLayout {
    std::int16_t spokes;     // number of spokes
    double R1;               // radius of the inner hole circle
    double R2;               // radius of the outer hole circle
    double D1;               // inner hole diameter
    double D2;               // outer hole diameter
    double r1;               // inner hole radius
    double r2;               // outer hole radius
    double d2;               // spoke CL to outer hole centre, as a distance
    double theta1;           // spoke CL to inner hole centre, as an angle
    double theta2;           // spoke CL to outer hole centre, as an angle
    double outer_pair_angle; // between the two outer holes of one web space
    double inner_spoke_width;
    double outer_spoke_width;
    double W;   // minimum radial web length
    double phi; // table rotation that brings the spoke edge parallel to y
    double x;   // table offset, before half the cutter diameter
};

// The two stored conversion factors.  They are not the correctly rounded
// values of pi/180 and 180/pi, but every table of settings made so far was
// computed with them, so they must never be recomputed from pi.
inline constexpr double DEG_TO_RAD = 0.017453292519943334;
inline constexpr double RAD_TO_DEG = 57.295779513082195;

// What the coarse-to-fine search did, for tests that follow it sweep by sweep.
struct SearchTrace {
    static constexpr int capacity = 16;
    int sweeps;            // sweeps made (all of them, even beyond capacity)
    double best[capacity]; // best rotation after each sweep
    int trials[capacity];  // trial rotations in each sweep
};

// sin(degrees x DEG_TO_RAD), the product formed in extended precision and
// rounded to a double before the sine, as every sine of the layout is taken.
double sin_deg(long double degrees);

// Distance of the inner hole's near edge from the mill y axis less that of
// the outer hole's near edge, with the table turned by `t` degrees.
double edge_gap(const FlywheelLayout& layout, double t);

// Sets `phi`.  `trace`, when given, records each sweep.
void search_phi(FlywheelLayout& layout, SearchTrace* trace = nullptr);

void compute_spoke_widths(FlywheelLayout& layout);

// The exact solution from spokes, R1, R2, D1, D2 and one of d2 and theta2
// (the other zero; a zero theta2 means the offset d2 was given).
void solve_exact(FlywheelLayout& layout);

// Rounds theta2 and phi to whole degrees and solves R1 anew to suit them.
void solve_nearest_integral(FlywheelLayout& layout);

// The unit of every length in a report.
enum class LengthUnit : std::uint8_t { Inch, Millimetre };

// "in" or "mm", as the questions and the report spell it.
const char* unit_name(LengthUnit unit);

// Where a report goes.  The writer hands over text with "\n" line breaks;
// the sink stores them in its own form (a report file as CR LF).
struct ReportSink {
    void* context;
    void (*write)(void* context, const char* text, std::size_t length);
};

// Writes one report section.
void print_layout(ReportSink& report, const FlywheelLayout& layout,
                  LengthUnit unit = LengthUnit::Inch);
