// The whole report: the exact solution, the banner, and the nearest integral
// angle solution, solved, checked and written in that order on one record.
#pragma once

#include "layout/check.h"
#include "layout/flywheel.h"

// What the layout check found in each solution.
struct ReportFindings {
    Findings exact, nearest;
};

// Solves `layout` (inputs filled in) both ways and writes both sections, each
// led by its findings when it has any; the record is left holding the
// nearest integral angle solution.
ReportFindings write_report(ReportSink& report, FlywheelLayout& layout,
                            LengthUnit unit = LengthUnit::Inch);
