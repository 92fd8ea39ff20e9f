// The layout check: what a solved record says about the wheel it lays out.
// A WARNING names a layout that cannot be machined as given; a NOTE says the
// rotation found is not the one that makes the cut tangent to both holes,
// and gives the one that does.
#pragma once

#include <cstdint>
#include <string>

#include "record.h"
#include "units.h"

enum class FindingKind : std::uint8_t {
    NotFinite,       // a printed quantity is an infinity or not a number
    CirclesInverted, // R1 >= R2
    NoInnerWidth,    // inner spoke width <= 0
    NoOuterWidth,    // outer spoke width <= 0
    OuterHolesCross, // outer_pair_angle <= 0
    HolesOverlap,    // inner and outer hole of a web space overlap
    NoRotation,      // edge_gap has no root within -90 to 90 degrees
    RotationMisses,  // the reported phi misses the outer hole's edge
};

struct Finding {
    FindingKind kind;
    double values[4]; // the numbers its line prints, in order
};

struct Findings {
    static constexpr int capacity = 8;
    int count;
    Finding items[capacity];
};

// Each finding's line: "%v" stands for a value printed "%.3lf", "%u" for
// the length unit.  The report writer and reader both use these.
struct FindingForm {
    const char* text;
    bool warning;
};

inline constexpr FindingForm kFindingForms[] = {
    {"WARNING: The solution holds values that are not finite numbers.", true},
    {"WARNING: The inner hole circle (R1 = %v %u) is not inside the outer hole circle "
     "(R2 = %v %u).",
     true},
    {"WARNING: The spokes have no width at the inner holes (inner spoke width %v %u).", true},
    {"WARNING: The spokes have no width at the outer holes (outer spoke width %v %u).", true},
    {"WARNING: The two outer holes of a web space cross (angle between them %v deg).", true},
    {"WARNING: The inner hole and an outer hole of a web space overlap.", true},
    {"WARNING: No table rotation brings the spoke edge parallel to the mill y axis.", true},
    {"NOTE: At phi = %v deg the cut misses the outer hole by %v %u; for a cut tangent to both "
     "holes rotate the table by phi = %v deg and offset it by x = %v %u plus half the cutter "
     "diameter.",
     false},
};

inline const FindingForm& form_of(FindingKind kind) {
    return kFindingForms[static_cast<int>(kind)];
}

// The table rotation that makes the cut tangent to both holes: the root of
// edge_gap nearest `near` within -90 to 90 degrees, to full double precision.
// False when there is none.
bool true_rotation(const FlywheelLayout& layout, double near, double& phi);

// The findings of a solved record, in the order of FindingKind; a record
// with a value that is not finite gets that finding alone.
Findings check_layout(const FlywheelLayout& layout, LengthUnit unit = LengthUnit::Inch);

bool has_warning(const Findings& findings);

// The finding's line as the report and the console print it.
std::string finding_text(const Finding& finding, LengthUnit unit);
