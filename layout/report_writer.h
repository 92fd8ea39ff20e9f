// SPDX-License-Identifier: MIT
// Writing the report: each section as labelled lines, the machining
// instructions and the table settings of every hole, led by its findings.
#pragma once

#include <cstddef>

#include "record.h"
#include "solution.h"
#include "units.h"

// Where a report goes.  The writer hands over text with "\n" line breaks;
// the sink stores them in its own form (a report file as CR LF).
struct ReportSink {
    void* context;
    void (*write)(void* context, const char* text, std::size_t length);
};

// Writes one report section.
void print_layout(ReportSink& report, const FlywheelLayout& layout,
                  LengthUnit unit = LengthUnit::Inch);

// The whole report: the exact section, the banner and the nearest integral
// angle section, each led by its findings when it has any.
void write_report(ReportSink& report, const Solutions& solutions,
                  LengthUnit unit = LengthUnit::Inch);
