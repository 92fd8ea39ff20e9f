// The whole report: the exact solution, the banner, and the nearest integral
// angle solution, solved and written in that order on one record.
#pragma once

#include "layout/flywheel.h"

// Solves `layout` (inputs filled in) both ways and writes both sections; the
// record is left holding the nearest integral angle solution.
void write_report(ReportSink& report, FlywheelLayout& layout,
                  LengthUnit unit = LengthUnit::Inch);
