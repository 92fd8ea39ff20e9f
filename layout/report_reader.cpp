// SPDX-License-Identifier: MIT
// The report is read strictly, line by line against the lines flywheel
// writes: anything else is not a report, and a drawing made from a damaged
// one would be a template for the wrong holes.
#include "report_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "check.h"
#include "geometry.h"
#include "solution.h"
#include "solver.h"

namespace {

struct Reader {
    std::vector<std::string> lines;
    std::size_t next; // index of the next line
    const char* name;
    std::string* error;
    LengthUnit unit; // of the lengths read so far
    bool unit_seen;  // a length has been read
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Splits at CR LF (or a bare LF); a last line without a break is kept.
std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos) lf = bytes.size();
        std::size_t end = lf;
        if (end > start && bytes[end - 1] == '\r') --end;
        lines.push_back(bytes.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

bool fail(Reader& r, std::size_t line_index, const std::string& why) {
    *r.error = std::string(r.name) + ":" + std::to_string(line_index + 1) + ": " + why;
    return false;
}

// The text after a line's number: its unit and the rest.
std::string suffix_of(const ReportLine& line, LengthUnit unit) {
    std::string s;
    if (line.unit != LineUnit::None) s = std::string(" ") + line_unit_text(line.unit, unit);
    return s + line.after;
}

std::string describe(const Reader& r, const ReportLine& line) {
    std::string s = line.before;
    if (line.number == LineNumber::Count) s += "<count>";
    if (line.number == LineNumber::Decimal) s += "<number>";
    s += suffix_of(line, r.unit);
    return s.empty() ? "an empty line" : "\"" + s + "\"";
}

// A number as the report prints it: "%d", or "%.3lf" (a sign, digits, a
// point and three decimals).
bool is_number_text(const std::string& t, LineNumber kind) {
    std::size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    const std::size_t digits_from = i;
    while (i < t.size() && is_digit(t[i]))
        ++i;
    if (i == digits_from) return false;
    if (kind == LineNumber::Count) return i == t.size();
    if (i + 4 != t.size() || t[i] != '.') return false;
    for (std::size_t k = i + 1; k < t.size(); ++k)
        if (!is_digit(t[k])) return false;
    return true;
}

bool has_line(Reader& r, const std::string& expected) {
    if (r.next < r.lines.size()) return true;
    return fail(r, r.next, "the report ends here; expected " + expected);
}

bool framed_by(const std::string& line, const std::string& before, const std::string& after) {
    return line.size() >= before.size() + after.size() &&
           line.compare(0, before.size(), before) == 0 &&
           line.compare(line.size() - after.size(), after.size(), after) == 0;
}

// The suffix the line ends in.  A length takes the unit of the report's
// first length; a line in the other unit is a report that mixes them.
bool match_suffix(Reader& r, const ReportLine& form, const std::string& line, std::string& suffix) {
    suffix = suffix_of(form, r.unit);
    if (framed_by(line, form.before, suffix)) return true;
    if (form.unit != LineUnit::Length) return false;
    const LengthUnit other = r.unit == LengthUnit::Inch ? LengthUnit::Millimetre : LengthUnit::Inch;
    const std::string other_suffix = suffix_of(form, other);
    if (!framed_by(line, form.before, other_suffix)) return false;
    if (r.unit_seen) return fail(r, r.next, "the report mixes inches and millimetres");
    r.unit = other;
    suffix = other_suffix;
    return true;
}

// Matches one line of the given form; the number's text goes to `number`.
bool match(Reader& r, const ReportLine& form, std::string& number) {
    if (!has_line(r, describe(r, form))) return false;
    const std::string& line = r.lines[r.next];
    std::string suffix;
    const std::size_t at = r.next;
    if (!match_suffix(r, form, line, suffix)) {
        if (r.next == at && r.error->empty()) return fail(r, at, "expected " + describe(r, form));
        return false;
    }
    const std::size_t nb = std::strlen(form.before), na = suffix.size();
    if (form.number == LineNumber::None && line.size() != nb + na)
        return fail(r, r.next, "expected " + describe(r, form));
    if (form.unit == LineUnit::Length) r.unit_seen = true;
    if (form.number != LineNumber::None) {
        number = line.substr(nb, line.size() - nb - na);
        if (!is_number_text(number, form.number))
            return fail(r, r.next, "\"" + number + "\" is not a number as flywheel writes it");
    }
    ++r.next;
    return true;
}

bool match_fixed(Reader& r, const char* text) {
    std::string unused;
    return match(r, ReportLine{text, LineNumber::None, nullptr, nullptr, LineUnit::None, ""},
                 unused);
}

// A heading and its settings, up to the empty line that closes the list;
// `first` is the index of the first setting's line.
bool read_list(Reader& r, const char* heading, std::vector<std::string>& settings,
               std::size_t& first) {
    if (!match_fixed(r, heading)) return false;
    first = r.next;
    for (;;) {
        if (!has_line(r, "a setting or an empty line")) return false;
        const std::string& line = r.lines[r.next];
        if (line.empty()) break;
        if (!is_number_text(line, LineNumber::Decimal))
            return fail(r, r.next, "expected a table setting such as \"30.000\"");
        settings.push_back(line);
        ++r.next;
    }
    ++r.next;
    return true;
}

// A value of a finding as the report prints it ("%.3lf"); the end, or null.
const char* number_end(const char* p) {
    if (*p == '-') ++p;
    const char* digits = p;
    while (is_digit(*p))
        ++p;
    if (p == digits || *p != '.') return nullptr;
    for (int i = 1; i <= 3; ++i)
        if (!is_digit(p[i])) return nullptr;
    return p + 4;
}

// Matches a line against a finding's form: its text with "%v" for a value
// and "%u" for the report's length unit.  The values' texts go to `values`.
bool matches_form(Reader& r, const char* form, const std::string& line,
                  std::vector<std::string>& values) {
    values.clear();
    const char* p = line.c_str();
    for (const char* f = form; *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 'v') {
            const char* start = p;
            if ((p = number_end(p)) == nullptr) return false;
            values.emplace_back(start, p);
            ++f;
        } else if (f[0] == '%' && f[1] == 'u') {
            const char* unit = unit_name(r.unit);
            const std::size_t n = std::strlen(unit);
            if (std::strncmp(p, unit, n) != 0) return false;
            p += n;
            ++f;
        } else if (*p++ != *f) {
            return false;
        }
    }
    return *p == '\0';
}

// A NOTE that the search's rotation is not the spoke edge's: the rotation
// and the offset it gives instead, which a drawing follows.
void take_rotation_note(const FindingForm& form, const std::vector<std::string>& values,
                        ReportSection& s) {
    const FindingKind kind = static_cast<FindingKind>(&form - kFindingForms);
    if (kind == FindingKind::RotationMisses && values.size() == 4) {
        s.noted_phi = values[2];
        s.noted_x = values[3];
    } else if (kind == FindingKind::FarSides && values.size() == 3) {
        s.noted_phi = values[1];
        s.noted_x = values[2];
    }
}

bool is_finding_line(const std::string& line) {
    return line.rfind("WARNING: ", 0) == 0 || line.rfind("NOTE: ", 0) == 0;
}

// The findings that lead a section, and the empty line after them.  Their
// lengths carry the report's unit like every other line.
bool read_findings(Reader& r, ReportSection& s) {
    while (r.next < r.lines.size() && is_finding_line(r.lines[r.next])) {
        const std::string& line = r.lines[r.next];
        const FindingForm* found = nullptr;
        std::vector<std::string> values, found_values;
        for (int pass = 0; pass < 2 && found == nullptr; ++pass) {
            for (const FindingForm& form : kFindingForms) {
                if (!matches_form(r, form.text, line, values)) continue;
                found = &form;
                found_values = values;
            }
            if (found != nullptr || r.unit_seen || pass == 1) break;
            r.unit = r.unit == LengthUnit::Inch ? LengthUnit::Millimetre : LengthUnit::Inch;
        }
        if (found == nullptr) {
            if (!r.unit_seen) r.unit = LengthUnit::Inch;
            return fail(r, r.next, "not a finding of the layout check");
        }
        if (std::strstr(found->text, "%u") != nullptr) r.unit_seen = true;
        s.findings.push_back(line);
        s.has_warning = s.has_warning || found->warning;
        take_rotation_note(*found, found_values, s);
        ++r.next;
    }
    return s.findings.empty() || match_fixed(r, "");
}

// How far a listed outer setting may lie from the one rebuilt from the
// printed theta2: theta2's rounding, the setting's own, and a hair more.
constexpr double kOuterSlack = 0.0011;
// The pair angle carries theta2's rounding twice and its own once.
constexpr double kPairSlack = 0.0016;

bool check_count(Reader& r, std::size_t first, std::size_t listed, std::size_t least,
                 std::size_t most) {
    if (listed < least)
        return fail(r, first + listed,
                    "the list ends after " + std::to_string(listed) +
                        " settings; the layout gives " + std::to_string(least));
    if (listed > most)
        return fail(r, first + most,
                    "a setting more than the layout gives (" + std::to_string(most) + ")");
    return true;
}

// The lists follow from the section's own figures: theta1 from the spoke
// count, exactly, and the outer settings from theta2 and the pair angle to
// the printed rounding.  A list with a line lost or changed would put the
// labels on the wrong holes, so it is refused.
bool check_lists(Reader& r, const ReportSection& s, std::size_t theta1_at, std::size_t pair_at,
                 std::size_t inner_at, std::size_t outer_at) {
    FlywheelLayout L = s.layout;
    L.theta1 = inner_hole_angle(L.spokes);
    if (L.spokes != 0 && printed_decimal(L.theta1) != s.printed.theta1)
        return fail(r, theta1_at,
                    "theta1 does not follow from the spoke count (180 / " + s.printed.spokes +
                        " is " + printed_decimal(L.theta1) + ")");
    const std::vector<double> inner = inner_settings(L);
    if (!check_count(r, inner_at, s.inner_settings.size(), inner.size(), inner.size()))
        return false;
    for (std::size_t i = 0; i < inner.size(); ++i)
        if (s.inner_settings[i] != printed_decimal(inner[i]))
            return fail(r, inner_at + i,
                        "the setting " + s.inner_settings[i] +
                            " does not follow from theta1 (expected " + printed_decimal(inner[i]) +
                            ")");
    L.outer_pair_angle = pair_angle(L.theta1, L.theta2);
    if (std::isfinite(L.theta1) && L.theta1 > 0 &&
        !(std::fabs(s.layout.outer_pair_angle - L.outer_pair_angle) <= kPairSlack))
        return fail(r, pair_at,
                    "the angle between the outer holes does not follow from theta1 and theta2");
    // Settings within the slack of 360 may be listed or not.  The list ends
    // at the first setting not below 360, which with outer holes that cross
    // (a pair angle below 0) need not be the last of the turn: so the least
    // list is the one that ends at 360 less the slack.
    const std::vector<double> outer = outer_settings(L, kFullTurn + kOuterSlack);
    const std::size_t least = outer_settings(L, kFullTurn - kOuterSlack).size();
    if (!check_count(r, outer_at, s.outer_settings.size(), least, outer.size())) return false;
    for (std::size_t i = 0; i < s.outer_settings.size(); ++i) {
        const double listed = std::strtod(s.outer_settings[i].c_str(), nullptr);
        if (!(std::fabs(listed - outer[i]) <= kOuterSlack))
            return fail(r, outer_at + i,
                        "the setting " + s.outer_settings[i] +
                            " does not follow from theta1 and theta2 (expected " +
                            printed_decimal(outer[i]) + ")");
    }
    return true;
}

constexpr std::size_t kLines = std::size(kSectionLines);

// `line_at` gets the index of each of the section's lines.
bool read_section(Reader& r, ReportSection& s, std::size_t (&line_at)[kLines]) {
    s = ReportSection{};
    if (!read_findings(r, s)) return false;
    std::size_t theta1_at = 0, pair_at = 0;
    for (const ReportLine& line : kSectionLines) {
        std::string number;
        const std::size_t at = r.next;
        line_at[&line - kSectionLines] = at;
        if (!match(r, line, number)) return false;
        if (line.field == &FlywheelLayout::theta1) theta1_at = at;
        if (line.field == &FlywheelLayout::outer_pair_angle) pair_at = at;
        if (line.number == LineNumber::None) continue;
        s.printed.*line.printed = number;
        if (line.number == LineNumber::Count) {
            const long count = std::strtol(number.c_str(), nullptr, 10);
            if (count < -32768 || count > 32767) return fail(r, at, "the spoke count is too large");
            s.layout.spokes = static_cast<std::int16_t>(count);
        } else {
            s.layout.*line.field = std::strtod(number.c_str(), nullptr);
        }
    }
    s.layout.r1 = hole_radius(s.layout.D1);
    s.layout.r2 = hole_radius(s.layout.D2);
    s.unit = r.unit;
    std::size_t inner_at, outer_at;
    return read_list(r, kInnerHeading, s.inner_settings, inner_at) &&
           read_list(r, kOuterHeading, s.outer_settings, outer_at) &&
           check_lists(r, s, theta1_at, pair_at, inner_at, outer_at);
}

// Trailing zeros of a printed decimal: a figure typed in has more of them
// than one derived from it.
int trailing_zeros(const std::string& printed) {
    int n = 0;
    for (std::size_t i = printed.size(); i > 0 && printed[i - 1] == '0'; --i)
        ++n;
    return n;
}

// A report does not say which of the offset and the angle was typed in; its
// figures tell.  The angle follows from the offset to the printed digit when
// the offset was given; when the angle was given, it usually does not.  On a
// large wheel both follow from each other, and the rounder figure is the one
// typed in.
bool offset_was_given(const ReportSection& s) {
    const FlywheelLayout& L = s.layout;
    const double q = L.R2 != 0 ? L.d2 / L.R2 : 2;
    if (L.d2 == 0 || !(std::fabs(q) < 1)) return false;
    if (printed_decimal(angle_at_offset(L.d2, L.R2)) != s.printed.theta2) return false;
    if (printed_decimal(offset_at_angle(L.R2, L.theta2)) != s.printed.d2) return true;
    return trailing_zeros(s.printed.d2) >= trailing_zeros(s.printed.theta2);
}

// Every figure of a report follows from its typed inputs: a digit changed
// in R1, a hole diameter or phi would otherwise be drawn as a template for
// the wrong holes.  The inputs as printed are solved again, and each printed
// figure must lie within its slack of the solved one: the most that moving
// each input by half a unit of its last printed place can change it, plus
// the figure's own rounding.

// The printing's resolution: a figure printed to three decimals lies within
// half a unit of its last place of the value it stands for.
constexpr double kHalfUnit = 0.0005;
// The search's last step: the printed rotation is a trial this far apart
// from the next, not the spoke edge's rotation itself.
constexpr double kSearchStep = 0.001;
// A double's own rounding, relative to the figure: a huge figure is printed
// to every digit but computed only to a double's.
constexpr double kDoubleRounding = 1e-12;

// What a refusal calls each figure.
struct FigureName {
    double FlywheelLayout::*field;
    const char* name;
};

constexpr FigureName kFigureNames[] = {
    {&FlywheelLayout::R1, "R1"},
    {&FlywheelLayout::R2, "R2"},
    {&FlywheelLayout::D1, "D1"},
    {&FlywheelLayout::D2, "D2"},
    {&FlywheelLayout::d2, "d2"},
    {&FlywheelLayout::theta1, "theta1"},
    {&FlywheelLayout::theta2, "theta2"},
    {&FlywheelLayout::outer_pair_angle, "the angle between the outer holes"},
    {&FlywheelLayout::inner_spoke_width, "the inner spoke width"},
    {&FlywheelLayout::outer_spoke_width, "the outer spoke width"},
    {&FlywheelLayout::W, "W"},
    {&FlywheelLayout::phi, "phi"},
    {&FlywheelLayout::x, "x"},
};

const char* figure_name(double FlywheelLayout::*field) {
    for (const FigureName& f : kFigureNames)
        if (f.field == field) return f.name;
    return "a figure";
}

std::size_t line_of(double FlywheelLayout::*field) {
    for (std::size_t i = 0; i < kLines; ++i)
        if (kSectionLines[i].field == field) return i;
    return 0;
}

// The exact solution of one set of inputs, with the offset x taken at the
// rotation the report prints (phi is checked on its own line), and the
// spoke edge's rotation: the true one, or the search's where there is none.
struct Exact {
    FlywheelLayout layout;
    double rotation;
};

Exact exact_at(const FlywheelLayout& inputs, double printed_phi) {
    Exact e{inputs, 0};
    solve_exact(e.layout);
    if (!true_rotation(e.layout, e.layout.phi, e.rotation)) e.rotation = e.layout.phi;
    e.layout.x = table_offset(e.layout, printed_phi);
    return e;
}

// The whole-degree solution at the whole degrees the report gives.
FlywheelLayout nearest_at(const Exact& e, double theta2, double phi) {
    FlywheelLayout n = e.layout;
    n.theta2 = theta2;
    n.phi = phi;
    solve_nearest_integral(n);
    return n;
}

// The inputs the printing rounds: the four lengths, the typed one of d2 and
// theta2, and phi where the offset x is taken.  Each is moved half a unit
// either way.
constexpr int kMoved = 6;
constexpr int kMoves = 2 * kMoved;

struct Moves {
    Exact base;
    Exact moved[kMoves];
};

Moves moves_of(const FlywheelLayout& inputs, double FlywheelLayout::*typed, double printed_phi) {
    double FlywheelLayout::*const fields[kMoved] = {&FlywheelLayout::R1,
                                                    &FlywheelLayout::R2,
                                                    &FlywheelLayout::D1,
                                                    &FlywheelLayout::D2,
                                                    typed,
                                                    nullptr};
    Moves m{exact_at(inputs, printed_phi), {}};
    for (int i = 0; i < kMoves; ++i) {
        const double by = i % 2 == 0 ? kHalfUnit : -kHalfUnit;
        FlywheelLayout moved = inputs;
        if (fields[i / 2] != nullptr) moved.*fields[i / 2] += by;
        m.moved[i] = exact_at(moved, fields[i / 2] != nullptr ? printed_phi : printed_phi + by);
    }
    return m;
}

// The larger change of a figure either way; one that is not a number is a
// figure the inputs' rounding can move anywhere.
double change(double base, double up, double down) {
    const double a = std::fabs(up - base), b = std::fabs(down - base);
    if (!std::isfinite(a) || !std::isfinite(b)) return HUGE_VAL;
    return std::fmax(a, b);
}

// One figure's slack from its value at the base inputs and each move.
template <typename Value>
double slack_of(const Moves& m, Value value) {
    double slack = 0;
    for (int i = 0; i < kMoves; i += 2)
        slack += change(value(m.base), value(m.moved[i]), value(m.moved[i + 1]));
    return slack;
}

// A whole degree the report may give for a figure: a rounding of it,
// either way when it lies within its slack of a half degree.
bool rounds_to(double whole, double figure, double slack) {
    return whole == std::floor(whole) && std::fabs(figure - whole) <= 0.5 + slack;
}

struct Sections {
    const ReportSection *exact, *nearest;
    const std::size_t *exact_at, *nearest_at; // each line's index
};

double printed_number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The whole degrees the report's nearest section is solved at: its own,
// when they round the solved figures; else the core's.
void whole_degrees(const Sections& s, const Solutions& solved, const Moves& m, double& theta2,
                   double& phi) {
    const FlywheelLayout& printed = s.nearest->layout;
    const double theta2_slack =
        slack_of(m, [](const Exact& e) { return e.layout.theta2; }) + kHalfUnit;
    theta2 = rounds_to(printed.theta2, m.base.layout.theta2, theta2_slack) ||
                     rounds_to(printed.theta2, s.exact->layout.theta2, kHalfUnit)
                 ? printed.theta2
                 : solved.nearest.theta2;
    // With a NOTE on the exact section the whole-degree solution rounds the
    // true rotation; else the search's.
    const double rotation_slack = slack_of(m, [](const Exact& e) { return e.rotation; });
    const bool noted = !s.exact->noted_phi.empty();
    const double figure = noted ? m.base.rotation : m.base.layout.phi;
    const double slack = rotation_slack + (noted ? kHalfUnit : kSearchStep);
    const double as_printed = noted ? printed_number(s.exact->noted_phi) : s.exact->layout.phi;
    phi = rounds_to(printed.phi, figure, slack) || rounds_to(printed.phi, as_printed, kHalfUnit)
              ? printed.phi
              : solved.nearest.phi;
}

bool within(double printed, const std::string& text, double solved, double slack) {
    if (printed_decimal(solved) == text) return true;
    const double rounding = kDoubleRounding * std::fmax(std::fabs(printed), std::fabs(solved));
    return std::fabs(printed - solved) <= slack + rounding;
}

// The search is coarse to fine and stops as soon as a sweep moves its best
// trial by no more than 0.01, so a rotation on one side of such a place is
// found to the 0.001 and on the other only to the 0.01 or the 0.1.  The
// rotation the printed figure stands for may lie anywhere within its slack
// of the solved one: the search is run again with the spoke edge at the
// places in that range nearest the printed rotation (both hole angles turned
// alike turn the edge gap rigidly), and the printed rotation follows when
// one of those searches finds it.  The printed rotation itself and a hair
// either side of it are tried, for at the rotation itself two trials of a
// coarse sweep may tie.
constexpr double kBesideRotation[] = {0, 0.0004, -0.0004};

bool found_nearby(const Moves& m, double printed_phi) {
    const double T = m.base.rotation;
    const double slack = slack_of(m, [](const Exact& e) { return e.rotation; });
    for (double beside : kBesideRotation) {
        const double t = std::fmin(std::fmax(printed_phi + beside, T - slack), T + slack);
        FlywheelLayout turned = m.base.layout;
        turned.theta1 += T - t;
        turned.theta2 += T - t;
        search_phi(turned);
        if (std::fabs(turned.phi - printed_phi) <= kHalfUnit) return true;
    }
    return false;
}

// One figure of a reading: its check, its printed text, and whether it is
// the exact section's rotation, which the search may find at another step.
struct Figure {
    FigureCheck check;
    const std::string* text;
    bool searched;
};

// One reading of the report: the inputs as printed, with `typed` (theta2 or
// d2) the one of the pair taken as typed in.
struct Reading {
    Moves moves;
    std::vector<Figure> figures;
};

// Each decimal figure of one section beside the solved one, in report
// order.  `solved(e)` is the section's solution at the exact solution `e`.
template <typename Solve>
void add_section(Reading& r, const ReportSection& printed, const std::size_t* line_at, bool exact,
                 Solve solved) {
    const Moves& m = r.moves;
    const FlywheelLayout base = solved(m.base);
    FlywheelLayout moved[kMoves];
    for (int i = 0; i < kMoves; ++i)
        moved[i] = solved(m.moved[i]);
    for (std::size_t k = 0; k < kLines; ++k) {
        const ReportLine& line = kSectionLines[k];
        if (line.field == nullptr) continue;
        double slack = kHalfUnit;
        for (int i = 0; i < kMoves; i += 2)
            slack += change(base.*line.field, moved[i].*line.field, moved[i + 1].*line.field);
        const bool searched = exact && line.field == &FlywheelLayout::phi;
        // The search's rotation, within the true rotation's own slack and
        // the search's step.
        if (searched) slack = slack_of(m, [](const Exact& e) { return e.rotation; }) + kSearchStep;
        r.figures.push_back(Figure{{line_at[k] + 1, figure_name(line.field),
                                    printed.layout.*line.field, base.*line.field, slack},
                                   &(printed.printed.*line.printed),
                                   searched});
    }
}

Reading reading_of(const Sections& s, double FlywheelLayout::*typed, LengthUnit unit) {
    const FlywheelLayout& P = s.exact->layout;
    FlywheelLayout inputs{};
    inputs.spokes = P.spokes;
    inputs.R1 = P.R1;
    inputs.R2 = P.R2;
    inputs.D1 = P.D1;
    inputs.D2 = P.D2;
    inputs.*typed = P.*typed;
    Reading r{};
    const Solutions solved = solve_layout(inputs, unit);
    r.moves = moves_of(inputs, typed, P.phi);
    double theta2 = 0, phi = 0;
    whole_degrees(s, solved, r.moves, theta2, phi);
    add_section(r, *s.exact, s.exact_at, true, [](const Exact& e) { return e.layout; });
    add_section(r, *s.nearest, s.nearest_at, false,
                [&](const Exact& e) { return nearest_at(e, theta2, phi); });
    return r;
}

// The first figure of a reading that does not follow, or figures.size().
std::size_t first_fault(const Reading& r) {
    for (std::size_t i = 0; i < r.figures.size(); ++i) {
        const Figure& f = r.figures[i];
        if (within(f.check.printed, *f.text, f.check.solved, f.check.slack)) continue;
        if (f.searched && found_nearby(r.moves, f.check.printed)) continue;
        return i;
    }
    return r.figures.size();
}

// The report does not say which of theta2 and d2 was typed in.  Read as the
// angle given, a report reproduces its offset too, to the offset's slack,
// unless the offset lies at or past the outer hole circle; then it is read
// as the offset given.  Of two readings that fail, the one that explains
// more of the report names the figure.
Reading verified_reading(const Sections& s, LengthUnit unit, std::size_t& fault) {
    Reading angle = reading_of(s, &FlywheelLayout::theta2, unit);
    fault = first_fault(angle);
    if (fault == angle.figures.size() ||
        angle.figures[fault].check.line != s.exact_at[line_of(&FlywheelLayout::d2)] + 1)
        return angle;
    Reading offset = reading_of(s, &FlywheelLayout::d2, unit);
    const std::size_t offset_fault = first_fault(offset);
    if (offset_fault <= fault) return angle;
    fault = offset_fault;
    return offset;
}

bool figures_follow(Reader& r, const Sections& s) {
    std::size_t fault = 0;
    const Reading reading = verified_reading(s, s.exact->unit, fault);
    if (fault == reading.figures.size()) return true;
    const FigureCheck& f = reading.figures[fault].check;
    return fail(r, f.line - 1, std::string(f.name) + " does not follow from the layout");
}

// Both sections and the banner between them, to the end of the report.
bool read_sections(Reader& r, ReportSection& first, ReportSection& second,
                   std::size_t (&first_at)[kLines], std::size_t (&second_at)[kLines]) {
    if (!read_section(r, first, first_at)) return false;
    // The banner follows the first section, and the second section ends the file.
    if (!match_fixed(r, "") || !match_fixed(r, kBanner) || !match_fixed(r, "")) return false;
    if (!read_section(r, second, second_at)) return false;
    if (r.next != r.lines.size()) return fail(r, r.next, "expected the end of the report");
    return true;
}

} // namespace

bool parse_report(const std::string& bytes, const char* name, bool nearest, ReportSection& out,
                  std::string& error) {
    error.clear();
    Reader r{split_lines(bytes), 0, name, &error, LengthUnit::Inch, false};
    ReportSection second{};
    std::size_t first_at[kLines], second_at[kLines];
    if (!read_sections(r, out, second, first_at, second_at)) return false;
    if (!figures_follow(r, Sections{&out, &second, first_at, second_at})) return false;
    const bool offset_given = offset_was_given(out);
    if (nearest) out = second;
    out.offset_given = offset_given;
    out.nearest = nearest;
    return true;
}

bool read_report(const char* path, bool nearest, ReportSection& out, std::string& error) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    // Two sections of the most spokes a report can hold come to a few
    // megabytes; anything far larger is not a report.
    constexpr std::size_t kMostBytes = std::size_t{64} << 20;
    std::string bytes;
    char chunk[4096];
    errno = 0;
    for (std::size_t n;
         bytes.size() <= kMostBytes && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, n);
    if (bytes.size() > kMostBytes) {
        std::fclose(f);
        error = std::string(path) + ": too large to be a report";
        return false;
    }
    const bool read_failed = std::ferror(f) != 0;
    const int why = errno;
    std::fclose(f);
    if (read_failed) {
        error = std::string("cannot read ") + path + ": " + std::strerror(why != 0 ? why : EIO);
        return false;
    }
    return parse_report(bytes, path, nearest, out, error);
}

bool report_figures(const std::string& bytes, const char* name, std::vector<FigureCheck>& out,
                    std::string& error) {
    error.clear();
    out.clear();
    Reader r{split_lines(bytes), 0, name, &error, LengthUnit::Inch, false};
    ReportSection first{}, second{};
    std::size_t first_at[kLines], second_at[kLines];
    if (!read_sections(r, first, second, first_at, second_at)) return false;
    std::size_t fault = 0;
    const Reading reading =
        verified_reading(Sections{&first, &second, first_at, second_at}, first.unit, fault);
    for (const Figure& f : reading.figures)
        out.push_back(f.check);
    return true;
}
