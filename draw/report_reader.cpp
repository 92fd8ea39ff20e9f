// The report is read strictly, line by line against the lines flywheel
// writes: anything else is not a report, and a drawing made from a damaged
// one would be a template for the wrong holes.
#include "report_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Number { None, Count, Decimal };

// One line of a section: the text around its number, and where the number goes.
struct LineForm {
    const char* before;
    const char* after;
    Number number;
    double FlywheelLayout::*field; // null for the count and for fixed lines
};

constexpr LineForm kSectionHead[] = {
    {"Number of spokes = ", "", Number::Count, nullptr},
    {"Radius on which inner holes are located (R1) = ", " in", Number::Decimal,
     &FlywheelLayout::R1},
    {"Radius on which outer holes are located (R2) = ", " in", Number::Decimal,
     &FlywheelLayout::R2},
    {"Diameter of inner holes (2*r1) = ", " in", Number::Decimal, &FlywheelLayout::D1},
    {"Diameter of outer holes (2*r2) = ", " in", Number::Decimal, &FlywheelLayout::D2},
    {"Distance from spoke CL to outer hole center (d2) = ", " in", Number::Decimal,
     &FlywheelLayout::d2},
    {"", "", Number::None, nullptr},
    {"Angle from spoke CL to inner hole center (theta1) = ", " deg", Number::Decimal,
     &FlywheelLayout::theta1},
    {"Angle from spoke CL to outer hole center (theta2) = ", " deg", Number::Decimal,
     &FlywheelLayout::theta2},
    {"Angle btw two outer holes in same web space = ", " deg", Number::Decimal,
     &FlywheelLayout::outer_pair_angle},
    {"Inner spoke width = ", " in", Number::Decimal, &FlywheelLayout::inner_spoke_width},
    {"Outer spoke width = ", " in", Number::Decimal, &FlywheelLayout::outer_spoke_width},
    {"Minimum radial web length (W) = ", " in", Number::Decimal, &FlywheelLayout::W},
    {"", "", Number::None, nullptr},
    {"Assuming that a spoke CL is initially aligned with the mill y axis,", "", Number::None,
     nullptr},
    {"the rotary table must be rotated (phi=) ", " deg to bring the spoke edge", Number::Decimal,
     &FlywheelLayout::phi},
    {"parallel to the mill y axis.", "", Number::None, nullptr},
    {"The table must then be offset by (x=) ", " in plus half the cutter diameter.",
     Number::Decimal, &FlywheelLayout::x},
    {"", "", Number::None, nullptr},
};

constexpr const char* kInnerHeading = "The rotary table settings (deg) for the inner holes are:";
constexpr const char* kOuterHeading = "The rotary table settings (deg) for the outer holes are:";
constexpr const char* kBanner = "***** NEAREST INTEGRAL ANGLE SOLUTION *****";

struct Reader {
    std::vector<std::string> lines;
    std::size_t next; // index of the next line
    const char* name;
    std::string* error;
};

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

std::string describe(const LineForm& form) {
    std::string s = form.before;
    if (form.number == Number::Count) s += "<count>";
    if (form.number == Number::Decimal) s += "<number>";
    s += form.after;
    return s.empty() ? "an empty line" : "\"" + s + "\"";
}

// A number as the report prints it: "%d", or "%.3lf" (a sign, digits, a
// point and three decimals).
bool is_number_text(const std::string& t, Number kind) {
    std::size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    const std::size_t digits_from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    if (i == digits_from) return false;
    if (kind == Number::Count) return i == t.size();
    if (i + 4 != t.size() || t[i] != '.') return false;
    for (std::size_t k = i + 1; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    return true;
}

bool has_line(Reader& r, const std::string& expected) {
    if (r.next < r.lines.size()) return true;
    return fail(r, r.next, "the report ends here; expected " + expected);
}

// Matches one line of the given form; the number's text goes to `number`.
bool match(Reader& r, const LineForm& form, std::string& number) {
    if (!has_line(r, describe(form))) return false;
    const std::string& line = r.lines[r.next];
    const std::size_t nb = std::strlen(form.before), na = std::strlen(form.after);
    const bool framed = line.size() >= nb + na && line.compare(0, nb, form.before) == 0 &&
                        line.compare(line.size() - na, na, form.after) == 0;
    if (!framed || (form.number == Number::None && line.size() != nb + na))
        return fail(r, r.next, "expected " + describe(form));
    if (form.number != Number::None) {
        number = line.substr(nb, line.size() - nb - na);
        if (!is_number_text(number, form.number))
            return fail(r, r.next, "\"" + number + "\" is not a number as flywheel writes it");
    }
    ++r.next;
    return true;
}

bool match_fixed(Reader& r, const char* text) {
    std::string unused;
    return match(r, LineForm{text, "", Number::None, nullptr}, unused);
}

// A heading and its settings, up to the empty line that closes the list.
bool read_list(Reader& r, const char* heading, std::vector<std::string>& settings) {
    if (!match_fixed(r, heading)) return false;
    for (;;) {
        if (!has_line(r, "a setting or an empty line")) return false;
        const std::string& line = r.lines[r.next];
        if (line.empty()) break;
        if (!is_number_text(line, Number::Decimal))
            return fail(r, r.next, "expected a table setting such as \"30.000\"");
        settings.push_back(line);
        ++r.next;
    }
    ++r.next;
    return true;
}

bool read_section(Reader& r, ReportSection& s) {
    s.layout = FlywheelLayout{};
    s.values.clear();
    s.inner_settings.clear();
    s.outer_settings.clear();
    for (const LineForm& form : kSectionHead) {
        std::string number;
        const std::size_t at = r.next;
        if (!match(r, form, number)) return false;
        if (form.number == Number::None) continue;
        s.values.push_back(number);
        if (form.number == Number::Count) {
            const long count = std::strtol(number.c_str(), nullptr, 10);
            if (count < -32768 || count > 32767) return fail(r, at, "the spoke count is too large");
            s.layout.spokes = static_cast<std::int16_t>(count);
        } else {
            s.layout.*form.field = std::strtod(number.c_str(), nullptr);
        }
    }
    s.layout.r1 = s.layout.D1 / 2;
    s.layout.r2 = s.layout.D2 / 2;
    return read_list(r, kInnerHeading, s.inner_settings) &&
           read_list(r, kOuterHeading, s.outer_settings);
}

} // namespace

bool parse_report(const std::string& bytes, const char* name, bool nearest, ReportSection& out,
                  std::string& error) {
    Reader r{split_lines(bytes), 0, name, &error};
    if (!read_section(r, out)) return false;
    // The banner follows the first section, and the second section ends the file.
    if (!match_fixed(r, "") || !match_fixed(r, kBanner) || !match_fixed(r, "")) return false;
    ReportSection second{};
    if (!read_section(r, second)) return false;
    if (r.next != r.lines.size()) return fail(r, r.next, "expected the end of the report");
    if (nearest) out = second;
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
    for (std::size_t n;
         bytes.size() <= kMostBytes && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, n);
    if (bytes.size() > kMostBytes) {
        std::fclose(f);
        error = std::string(path) + ": too large to be a report";
        return false;
    }
    const bool read_failed = std::ferror(f) != 0;
    std::fclose(f);
    if (read_failed) {
        error = std::string("cannot read ") + path;
        return false;
    }
    return parse_report(bytes, path, nearest, out, error);
}
