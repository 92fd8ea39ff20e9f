// SPDX-License-Identifier: MIT
// Value display: a value as the questions show their defaults.  Integers get
// digit separators; floating values get the least decimals that reproduce
// them, and exponent renderings are rewritten in the engineering form (a
// mantissa of 1 to 999 and an exponent that is a multiple of 3), which is how
// a machinist reads thousandths and millionths.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vpr.h"

#include "cf.h"
#include "format.h"
#include "kinds.h"

namespace {

// A reading that differs from the value by less than this reproduces it.
constexpr double kReproduced = 1e-9;
constexpr int kMostDecimalsTried = 9;
// The engineering form's exponents are multiples of this.
constexpr int kEngineeringStep = 3;
// A double's significand bits, and the most binary fraction digits a double
// has (those of the least subnormal, 2^-1074).
constexpr int kSignificandBits = 53;
constexpr int kMostFractionBits = 1074;
constexpr double kLog10Of2 = 0.30102999566398120;

// Fetching the value at the width its kind names; memcpy keeps any alignment
// of the caller's variable legal.
template <typename T>
T fetch(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One floating value through "%.<precision><letter>".
std::string render_precision(double v, int precision, char letter) {
    std::string out;
    render_directive(out, precision_directive(precision, letter), floating_arg(v));
    return out;
}

// What follows the value in a rendering: the tail of the conversion text,
// rendered as the rest of a format whose values are used up ("%%" gives "%",
// any other directive stands as written).
void append_tail(std::string& out, const char* tail) {
    format_into(out, tail, nullptr, 0);
}

double floating_value(ConvKind kind, const void* p) {
    return kind == CONV_FLOAT ? static_cast<double>(fetch<float>(p)) : fetch<double>(p);
}

// The tail of a conversion text: what follows its first floating letter.
const char* tail_of(const char* conversion_text) {
    const char* letter = first_floating_letter(conversion_text);
    return letter != nullptr ? letter + 1 : "";
}

// A double is a whole number of 2^-1074, so its decimal expansion ends: at
// most as many decimals as it has binary fraction digits.  This precision of
// "%.*e" holds every digit of it, so the rendering is the value itself and
// not a rounding of it (glibc and musl convert exactly).
int exact_precision(double v) {
    int binary_exponent = 0;
    std::frexp(v, &binary_exponent);
    const int fraction_digits =
        std::min(std::max(0, kSignificandBits - binary_exponent), kMostFractionBits);
    // The decimal exponent is below binary_exponent log10(2), so at most this.
    const int decimal_exponent = static_cast<int>(std::floor(binary_exponent * kLog10Of2)) + 1;
    return std::max(0, decimal_exponent + fraction_digits);
}

// A finite value's exact decimal digits "d.ddd..." (no sign) and its decimal
// exponent: |v| = digits * 10^exponent with no rounding.
struct ExactDecimal {
    std::string digits;
    int exponent;
};

ExactDecimal exact_decimal(double v) {
    std::string text = render_precision(std::fabs(v), exact_precision(v), 'e');
    const std::size_t e = text.find('e');
    return {text.substr(0, e), std::atoi(text.c_str() + e + 1)};
}

// |v| * 10^-shift rounded once, to the nearest double or float: the digits
// with their exponent moved, read back by strtod or strtof, which round
// exactly.  No power of ten is ever formed, so no range is exceeded and no
// product is rounded twice.
double shifted(const ExactDecimal& d, int shift, bool is_float) {
    std::string text = d.digits;
    text += 'e';
    text += std::to_string(d.exponent - shift);
    return is_float ? static_cast<double>(std::strtof(text.c_str(), nullptr))
                    : std::strtod(text.c_str(), nullptr);
}

int floor_div(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Rewrites a finite value in the engineering form: the exponent the largest
// multiple of 3 not above the value's decimal exponent, the mantissa the
// value scaled by it and rounded once, to the value's own kind.  A value just
// below a power of ten that is a multiple of 3, so close that in a double it
// rounds to that power, shows as 1 there (1e-6 is "1 E-6", not "1000 E-9"):
// the first digit the display reads is the rounded value's.  A zero has no
// decimal exponent and shows as 0 E0.
std::string engineering(ConvKind kind, double v, const char* conversion_text) {
    const bool is_float = kind == CONV_FLOAT;
    int e = 0;
    double m = 0.0;
    if (v != 0.0) {
        const ExactDecimal d = exact_decimal(v);
        e = kEngineeringStep * floor_div(d.exponent, kEngineeringStep);
        const int next = d.exponent + 1;
        if (next % kEngineeringStep == 0 && shifted(d, next, false) >= 1.0) e = next;
        m = shifted(d, e, is_float);
    }
    m = std::copysign(m, v);
    std::int16_t decimals;
    if (is_float) {
        float mf = static_cast<float>(m);
        decimals = vprec(&mf, "f");
    } else {
        decimals = vprec(&m, "lf");
    }
    // The mantissa with its own least decimals, " E", the exponent as "%-d".
    std::string out = render_precision(m, decimals, 'f');
    out += " E";
    Directive exponent = precision_directive(-1, 'd', "-");
    render_directive(out, exponent, integer_arg(e));
    append_tail(out, tail_of(conversion_text));
    return out;
}

// Inserts "," between groups of three digits before the decimal point.  Only
// a place with a digit on its left gets one, so a sign or a blank never does,
// and a width the conversion asked for simply grows.
void add_separators(std::string& text) {
    long pos;
    std::size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
        pos = static_cast<long>(dot) - 3;
    } else {
        long last = static_cast<long>(text.size()) - 1;
        while (last >= 0 && !is_decimal_digit(text[static_cast<std::size_t>(last)]))
            --last;
        if (last < 0) return;
        pos = last - 2;
    }
    for (; pos > 0; pos -= 3)
        if (is_decimal_digit(text[static_cast<std::size_t>(pos - 1)]))
            text.insert(static_cast<std::size_t>(pos), 1, ',');
}

// The rendering of a floating value, plain or in the engineering form.
// The rendering of a floating value, plain or in the engineering form.  The
// tail of the conversion text is part of the rendered text, so the "e"/"E"
// test and the digit separators see it too: "lf deg" shows 7 as "7 E0 deg",
// and "lf in." shows 1234.5 as "123,4.5, in.", the separators counted from
// the last "." of the whole text.  That is how the display has always read.
std::string render_floating(ConvKind kind, const void* p, const char* conversion_text,
                            bool& engineered) {
    const double v = floating_value(kind, p);
    std::string text;
    if (std::strchr(conversion_text, '%') != nullptr) {
        const FormatArg arg = floating_arg(v);
        format_into(text, conversion_text, &arg, 1);
    } else {
        // The format is rebuilt: what stood before the floating letter is dropped.
        const char* letter = first_floating_letter(conversion_text);
        text = render_precision(v, vprec(p, conversion_text), *letter);
        append_tail(text, letter + 1);
    }
    engineered = std::isfinite(v) && text.find_first_of("eE") != std::string::npos;
    return engineered ? engineering(kind, v, conversion_text) : text;
}

// An integer kind's value at its width, with its sign when it has one.
std::int64_t fetch_integer(const KindInfo& info, const void* p) {
    switch (info.width) {
    case 1:
        return fetch<std::int8_t>(p);
    case 2:
        return info.is_signed ? std::int64_t{fetch<std::int16_t>(p)}
                              : std::int64_t{fetch<std::uint16_t>(p)};
    default:
        return info.is_signed ? std::int64_t{fetch<std::int32_t>(p)}
                              : std::int64_t{fetch<std::uint32_t>(p)};
    }
}

// Characters, texts and integers go through the conversion as written, with
// a "%" put in front when it has none.
std::string render_value(ConvKind kind, const void* p, const char* conversion_text,
                         bool& engineered) {
    engineered = false;
    const KindInfo& info = kind_info(kind);
    if (info.floating) return render_floating(kind, p, conversion_text, engineered);
    std::string base;
    base.reserve(std::strlen(conversion_text) + 1);
    if (std::strchr(conversion_text, '%') == nullptr) base.push_back('%');
    base.append(conversion_text);
    const FormatArg arg = kind == CONV_STRING ? text_arg(static_cast<const char*>(p))
                                              : integer_arg(fetch_integer(info, p));
    std::string text;
    format_into(text, base.c_str(), &arg, 1);
    return text;
}

} // namespace

std::int16_t vprec(const void* value_pointer, const char* conversion_text) {
    const ConvKind kind = classify(conversion_text);
    const char* letter = first_floating_letter(conversion_text);
    const char trial_letter = letter != nullptr ? *letter : 'f';
    const double v = floating_value(kind, value_pointer);
    for (int i = 0; i <= kMostDecimalsTried; ++i) {
        const std::string trial = render_precision(v, i, trial_letter);
        const double back = std::strtod(trial.c_str(), nullptr);
        const double diff = kind == CONV_FLOAT
                                ? std::fabs(double(to_float(back)) - double(to_float(v)))
                                : std::fabs(v - back);
        if (diff < kReproduced) return static_cast<std::int16_t>(i);
    }
    return kMostDecimalsTried + 1;
}

void vpr_to(std::FILE* out, const char* label, const void* value_pointer,
            const char* conversion_text) {
    const ConvKind kind = cf_to(out, conversion_text);
    if (!is_valid_kind(kind)) {
        std::fputs("vpr ERROR\n", out);
        return;
    }
    bool engineered;
    std::string text = render_value(kind, value_pointer, conversion_text, engineered);
    text.resize(std::strlen(text.c_str())); // a rendered zero byte ends the text
    if (kind_info(kind).separators && !engineered) add_separators(text);
    if (label[0] != '\0') std::fprintf(out, "%s = ", label);
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::strchr(conversion_text, '\n') != nullptr && text.find('\n') == std::string::npos)
        std::fputc('\n', out);
}

void vpr(const char* label, const void* value_pointer, const char* conversion_text) {
    vpr_to(stdout, label, value_pointer, conversion_text);
}
