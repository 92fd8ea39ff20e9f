// SPDX-License-Identifier: MIT
#include "typed_length.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Whole numbers of a fraction beyond this are a typing slip, not a size.
constexpr unsigned long long kMostPart = 1000000000ULL;

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits at p as a whole number; null when there are none or too many.
const char* read_part(const char* p, unsigned long long& n) {
    const char* start = p;
    n = 0;
    for (; is_digit(*p); ++p) {
        n = n * 10 + static_cast<unsigned long long>(*p - '0');
        if (n > kMostPart) return nullptr;
    }
    return p == start ? nullptr : p;
}

// "N/D" at p: its value in `v`, the end of D, or null.
const char* read_fraction(const char* p, double& v) {
    unsigned long long n, d;
    p = read_part(p, n);
    if (p == nullptr || *skip_blanks(p) != '/') return nullptr;
    p = read_part(skip_blanks(skip_blanks(p) + 1), d);
    if (p == nullptr || d == 0) return nullptr;
    v = static_cast<double>(n) / static_cast<double>(d);
    return p;
}

// The number at p: a fraction, a mixed number or a decimal; null if none.
const char* read_number(const char* p, double& v) {
    if (const char* end = read_fraction(p, v)) return end;
    unsigned long long whole;
    const char* after = read_part(p, whole);
    if (after != nullptr && (*after == ' ' || *after == '\t' || *after == '-')) {
        double part;
        const char* end = read_fraction(*after == '-' ? after + 1 : skip_blanks(after), part);
        if (end != nullptr) {
            // W + N/D in one division, so that 1 1/8 is 1.125 exactly.
            v = static_cast<double>(whole) + part;
            return end;
        }
    }
    if (!is_digit(*p) && *p != '.') return nullptr;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(p, &end);
    return end == p || errno != 0 ? nullptr : end;
}

struct UnitWord {
    const char* word;
    double per_inch; // of the unit it names
};

constexpr UnitWord kUnitWords[] = {{"in", 1}, {"\"", 1}, {"mm", 25.4}};

} // namespace

bool read_typed_length(const char* text, LengthUnit unit, double& value) {
    double v = 0;
    const char* p = read_number(skip_blanks(text), v);
    if (p == nullptr || !std::isfinite(v) || !(v > 0)) return false;
    p = skip_blanks(p);
    const double report_per_inch = unit_info(unit).per_inch;
    value = v;
    if (*p == '\0') return true;
    for (const UnitWord& u : kUnitWords) {
        const std::size_t n = std::strlen(u.word);
        if (std::strncmp(p, u.word, n) != 0 || *skip_blanks(p + n) != '\0') continue;
        value = u.per_inch == report_per_inch ? v : v / u.per_inch * report_per_inch;
        return true;
    }
    return false;
}
