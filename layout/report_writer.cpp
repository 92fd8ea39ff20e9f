// One section of the report: the record as labelled lines, the machining
// instructions and the rotary-table settings of every hole.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "layout/report.h"
#include "layout/report_format.h"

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

void append_setting(std::string& out, double setting) {
    out += printed_decimal(setting);
    out += '\n';
}

// One step of a list: the sum is formed in extended precision and stored as a
// double, as the table settings always have been.
double advance(double setting, long double step) {
    return static_cast<double>(setting + step);
}

// Both lists only grow when theta1 is a positive number; for any other record
// (no spokes, a negative count) they would never end, so they are left empty.
bool lists_can_end(const FlywheelLayout& layout) {
    return std::isfinite(layout.theta1) && layout.theta1 > 0.0;
}

void append_settings(std::string& out, const std::vector<double>& settings) {
    for (double setting : settings)
        append_setting(out, setting);
}

void send(ReportSink& report, const std::string& text) {
    report.write(report.context, text.data(), text.size());
}

Findings print_checked(ReportSink& report, const FlywheelLayout& layout, LengthUnit unit);

} // namespace

// A value near the double range runs to about 310 digits, so the text is
// measured before it is kept.
std::string printed_decimal(double v) {
    char small[64];
    const int n = std::snprintf(small, sizeof small, "%.3f", v);
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.3f", v);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Inner holes: one per web space, midway between spokes.
std::vector<double> inner_settings(const FlywheelLayout& layout, double limit) {
    std::vector<double> settings;
    if (!lists_can_end(layout)) return settings;
    const long double pitch = 2 * static_cast<long double>(layout.theta1);
    for (double setting = layout.theta1; setting < limit; setting = advance(setting, pitch))
        settings.push_back(setting);
    return settings;
}

// Outer holes: two per web space, stepping alternately to the other hole of the
// same web space and across a spoke to the next web space.
std::vector<double> outer_settings(const FlywheelLayout& layout, double limit) {
    std::vector<double> settings;
    if (!lists_can_end(layout)) return settings;
    const long double across_spoke = 2 * static_cast<long double>(layout.theta2);
    bool same_web_space = true;
    for (double setting = layout.theta2; setting < limit;) {
        settings.push_back(setting);
        setting = advance(setting, same_web_space ? layout.outer_pair_angle : across_spoke);
        same_web_space = !same_web_space;
    }
    return settings;
}

const char* unit_name(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? "mm" : "in";
}

const char* line_unit_text(LineUnit unit, LengthUnit length_unit) {
    switch (unit) {
    case LineUnit::Length:
        return unit_name(length_unit);
    case LineUnit::Angle:
        return "deg";
    case LineUnit::None:
        break;
    }
    return "";
}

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

namespace {

// A checked section: its findings, one a line, and an empty line after them,
// then the section as always.  A section without findings is unchanged.
Findings print_checked(ReportSink& report, const FlywheelLayout& layout, LengthUnit unit) {
    const Findings findings = check_layout(layout, unit);
    if (findings.count > 0) {
        std::string lines;
        for (int i = 0; i < findings.count; ++i)
            lines += finding_text(findings.items[i], unit) + "\n";
        send(report, lines + "\n");
    }
    print_layout(report, layout, unit);
    return findings;
}

} // namespace

ReportFindings write_report(ReportSink& report, FlywheelLayout& layout, LengthUnit unit) {
    ReportFindings found{};
    solve_exact(layout);
    found.exact = print_checked(report, layout, unit);
    send(report, std::string("\n") + kBanner + "\n\n");
    solve_nearest_integral(layout);
    found.nearest = print_checked(report, layout, unit);
    return found;
}
