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

#include "check.h"
#include "geometry.h"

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
    // Settings within the slack of 360 may be listed or not.
    const std::vector<double> outer = outer_settings(L, kFullTurn + kOuterSlack);
    std::size_t least = outer.size();
    while (least > 0 && outer[least - 1] >= kFullTurn - kOuterSlack)
        --least;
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

bool read_section(Reader& r, ReportSection& s) {
    s = ReportSection{};
    if (!read_findings(r, s)) return false;
    std::size_t theta1_at = 0, pair_at = 0;
    for (const ReportLine& line : kSectionLines) {
        std::string number;
        const std::size_t at = r.next;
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

} // namespace

bool parse_report(const std::string& bytes, const char* name, bool nearest, ReportSection& out,
                  std::string& error) {
    error.clear();
    Reader r{split_lines(bytes), 0, name, &error, LengthUnit::Inch, false};
    if (!read_section(r, out)) return false;
    // The banner follows the first section, and the second section ends the file.
    if (!match_fixed(r, "") || !match_fixed(r, kBanner) || !match_fixed(r, "")) return false;
    ReportSection second{};
    if (!read_section(r, second)) return false;
    if (r.next != r.lines.size()) return fail(r, r.next, "expected the end of the report");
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
