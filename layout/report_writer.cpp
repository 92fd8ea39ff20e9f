// SPDX-License-Identifier: MIT
// One section of the report: the record as labelled lines, the machining
// instructions and the rotary-table settings of every hole.
#include "report_writer.h"

#include <string>
#include <vector>

#include "report_format.h"

namespace {

void append_line(std::string& out, const ReportLine& line, const FlywheelLayout& layout,
                 LengthUnit unit) {
    out += line.before;
    if (line.number == LineNumber::Count) out += std::to_string(layout.spokes);
    if (line.number == LineNumber::Decimal) out += printed_decimal(layout.*line.field);
    if (line.unit != LineUnit::None) {
        out += ' ';
        out += line_unit_text(line.unit, unit);
    }
    out += line.after;
    out += '\n';
}

void append_settings(std::string& out, const std::vector<double>& settings) {
    for (double setting : settings) {
        out += printed_decimal(setting);
        out += '\n';
    }
}

void send(ReportSink& report, const std::string& text) {
    report.write(report.context, text.data(), text.size());
}

// A checked section: its findings, one a line, and an empty line after them,
// then the section as always.  A section without findings is unchanged.
void print_checked(ReportSink& report, const FlywheelLayout& layout, const Findings& findings,
                   LengthUnit unit) {
    if (findings.count > 0) {
        std::string lines;
        for (int i = 0; i < findings.count; ++i)
            lines += finding_text(findings.items[i], unit) + "\n";
        send(report, lines + "\n");
    }
    print_layout(report, layout, unit);
}

} // namespace

void print_layout(ReportSink& report, const FlywheelLayout& layout, LengthUnit unit) {
    std::string out;
    for (const ReportLine& line : kSectionLines)
        append_line(out, line, layout, unit);
    out += kInnerHeading;
    out += '\n';
    append_settings(out, inner_settings(layout));
    out += '\n';
    out += kOuterHeading;
    out += '\n';
    append_settings(out, outer_settings(layout));
    out += '\n';
    send(report, out);
}

void write_report(ReportSink& report, const Solutions& s, LengthUnit unit) {
    print_checked(report, s.exact, s.exact_findings, unit);
    send(report, std::string("\n") + kBanner + "\n\n");
    print_checked(report, s.nearest, s.nearest_findings, unit);
}
