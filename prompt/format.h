// SPDX-License-Identifier: MIT
// A printf-like renderer for conversion texts that come from a caller, and
// the conversions of values that value display and prompted entry share.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

// A double rounded to a float.  Beyond the float range the IEEE conversion
// gives an infinity with the value's sign; spelt out so that no compiler may
// assume the value fits.
inline float to_float(double v) {
    if (v > 3.4028235677973366e38) return HUGE_VALF;
    if (v < -3.4028235677973366e38) return -HUGE_VALF;
    return static_cast<float>(v);
}

// A floating value cut toward zero to an integer, saturating at the ends of
// the 64-bit range; not-a-number gives 0.
std::int64_t truncate_saturating(double v);

inline bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}

// One value handed to a format: the caller's value converted to what a
// printf argument of its kind would carry.
struct FormatArg {
    enum Type : std::uint8_t { Integer, Floating, Text } type;
    std::int64_t integer;
    double floating;
    const char* text;
};

inline FormatArg integer_arg(std::int64_t v) {
    return {FormatArg::Integer, v, 0.0, nullptr};
}
inline FormatArg floating_arg(double v) {
    return {FormatArg::Floating, 0, v, nullptr};
}
inline FormatArg text_arg(const char* v) {
    return {FormatArg::Text, 0, 0.0, v};
}

// One printf directive, parsed: what stands between its "%" and its end.
struct Directive {
    char flags[8];   // a subset of "-+ #0", each once
    int width;       // -1 when absent
    int precision;   // -1 when absent
    bool is_short;   // "h"
    bool is_long;    // "l" or "L"
    char letter;     // the conversion letter, 0 when the directive is unusable
    const char* end; // first character after the directive
};

// "%.<precision><letter>" (no flags, no width), as value display builds it.
inline Directive precision_directive(int precision, char letter, const char* flags = "") {
    Directive d{};
    for (std::size_t i = 0; flags[i] != '\0' && i + 1 < sizeof d.flags; ++i)
        d.flags[i] = flags[i];
    d.width = -1;
    d.precision = precision;
    d.letter = letter;
    return d;
}

// Appends one value rendered by one directive.
void render_directive(std::string& out, const Directive& d, const FormatArg& a);

// Appends the rendering of `format` to `out`.  Directives take the arguments
// in order with the widths of a 16-bit C library (int 16 bits, long 32); a
// directive left without an argument, or one this facility does not render
// (%n, %p and the like), is written as it stands, so no text can make it read
// or write past what it was given.
void format_into(std::string& out, const char* format, const FormatArg* args, int count);
