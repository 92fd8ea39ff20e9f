#include "answer_reading.h"

#include <cstdint>

#include "prompt/scan.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A run of digits as an integer.  Beyond 2^64 the value is kept saturated;
// `exact` says whether it is held exactly in a double (at most 2^53).
struct Whole {
    std::uint64_t value;
    bool exact;
};

constexpr std::uint64_t kMostExact = std::uint64_t{1} << 53;

const char* read_whole(const char* p, Whole& w) {
    w = {0, true};
    for (; is_digit(*p); ++p) {
        const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
        if (w.value > (UINT64_MAX - digit) / 10)
            w.value = UINT64_MAX;
        else
            w.value = w.value * 10 + digit;
    }
    w.exact = w.value <= kMostExact;
    return p;
}

// "N/D" at p; the end of D, or null.
const char* read_proper(const char* p, Whole& n, Whole& d) {
    const char* q = read_whole(p, n);
    if (q == p || *q != '/') return nullptr;
    const char* r = read_whole(q + 1, d);
    return r == q + 1 ? nullptr : r;
}

// The end of the fraction that begins the answer, or null when none does.
const char* fraction_end(const std::string& answer, bool& negative, Whole& whole, Whole& n,
                         Whole& d) {
    const char* p = answer.c_str();
    while (is_blank(*p))
        ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    whole = {0, true};
    if (const char* end = read_proper(p, n, d)) return end;
    const char* q = read_whole(p, whole);
    if (q == p || (*q != ' ' && *q != '-')) return nullptr;
    return read_proper(q + 1, n, d);
}

} // namespace

FractionReading read_fraction(const std::string& answer, double& value) {
    bool negative;
    Whole whole, n, d;
    if (fraction_end(answer, negative, whole, n, d) == nullptr) return FractionReading::NotAFraction;
    if (d.value == 0) return FractionReading::ZeroDenominator;
    // W + N/D as (W D + N) / D: one rounding, in the division.
    long double numerator = static_cast<long double>(whole.value) * d.value + n.value;
    if (whole.exact && n.exact && d.exact && numerator <= kMostExact) {
        value = static_cast<double>(numerator) / static_cast<double>(d.value);
    } else {
        value = static_cast<double>(numerator / d.value);
    }
    if (negative) value = -value;
    return FractionReading::Value;
}

bool has_decimal_comma(const std::string& answer) {
    bool negative;
    Whole whole, n, d;
    const char* end = fraction_end(answer, negative, whole, n, d);
    if (end == nullptr) end = floating_number_end(answer.c_str());
    return end != nullptr && end[0] == ',' && is_digit(end[1]);
}
