// SPDX-License-Identifier: MIT
// Scanning answers as the C library's scanf conversions do, but with every
// overflow defined: integers wrap to the low bits of their width, floating
// numbers beyond the range become infinities.
#include "scan.h"

#include <cstdlib>
#include <string>

#include "format.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skip_space(const char* p) {
    while (is_space(*p))
        ++p;
    return p;
}

const char* skip_digits(const char* p) {
    while (is_decimal_digit(*p))
        ++p;
    return p;
}

} // namespace

bool scan_integer(const char* answer, std::uint64_t& value) {
    const char* p = skip_space(answer);
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (!is_decimal_digit(*p)) return false;
    std::uint64_t v = 0;
    for (; is_decimal_digit(*p); ++p)
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    value = negative ? 0 - v : v;
    return true;
}

// Only the plain decimal form counts: no words for infinity or not-a-number
// and no hexadecimal, which strtod on its own would accept.  So the accepted
// text is measured here and only that much is handed to strtod.
const char* floating_number_end(const char* answer) {
    const char* p = skip_space(answer);
    if (*p == '+' || *p == '-') ++p;
    const char* int_end = skip_digits(p);
    bool digits = int_end != p;
    p = int_end;
    if (*p == '.') {
        const char* frac_end = skip_digits(p + 1);
        digits = digits || frac_end != p + 1;
        p = frac_end;
    }
    if (!digits) return nullptr;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (is_decimal_digit(*q)) p = skip_digits(q); // an exponent without digits is not read
    }
    return p;
}

bool scan_floating(const char* answer, double& value) {
    const char* start = skip_space(answer);
    const char* end = floating_number_end(answer);
    if (end == nullptr) return false;
    const std::string number(start, end);
    value = std::strtod(number.c_str(), nullptr);
    return true;
}
