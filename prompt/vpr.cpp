// Value display: a value as the questions show their defaults.  Integers get
// digit separators; floating values get the least decimals that reproduce
// them, and exponent renderings are rewritten in the engineering form (a
// mantissa of 1 to 999 and an exponent that is a multiple of 3), which is how
// a machinist reads thousandths and millionths.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "prompt/conversion.h"

namespace {

// A reading that differs from the value by less than this reproduces it.
constexpr double kReproduced = 1e-9;
constexpr int kMostDecimalsTried = 9;

// Fetching the value at the width its kind names; memcpy keeps any alignment
// of the caller's variable legal.
template <typename T>
T fetch(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string render_one(const char* format, double v) {
    std::string out;
    FormatArg arg = floating_arg(v);
    format_into(out, format, &arg, 1);
    return out;
}

// "%.<precision>[l]<letter>" followed by `rest`.
std::string precision_format(int precision, bool is_double, const char* letters, const char* rest) {
    std::string f = "%." + std::to_string(precision);
    if (is_double) f += 'l';
    f += letters;
    f += rest;
    return f;
}

double floating_value(ConvKind kind, const void* p) {
    return kind == CONV_FLOAT ? static_cast<double>(fetch<float>(p)) : fetch<double>(p);
}

// The tail of a conversion text: what follows its first floating letter.
const char* tail_of(const char* conversion_text) {
    const char* letter = first_floating_letter(conversion_text);
    return letter != nullptr ? letter + 1 : "";
}

// Rewrites a finite value in the engineering form.  A zero has no decimal
// exponent and shows as 0 E0.  Below the double range's normal numbers the
// scale 10^-e itself overflows a double, so it is taken in long double.
std::string engineering(ConvKind kind, double v, const char* conversion_text) {
    const bool is_float = kind == CONV_FLOAT;
    auto store = [is_float](long double m) {
        return is_float ? static_cast<double>(to_float(static_cast<double>(m)))
                        : static_cast<double>(m);
    };
    int e = 0;
    double m = 0.0;
    if (v != 0.0) {
        e = static_cast<std::int16_t>(std::floor(std::log10(std::fabs(v))));
        long double scale = std::pow(10.0, -e);
        if (!std::isfinite(static_cast<double>(scale))) scale = std::pow(10.0L, -e);
        m = store(std::fabs(v) * scale);
        while (!(std::abs(e) % 3 == 0 && m >= 1.0)) {
            m = store(m * 10.0L);
            --e;
        }
    }
    m = store(std::copysign(m, v));
    std::int16_t decimals;
    if (is_float) {
        float mf = static_cast<float>(m);
        decimals = vprec(&mf, "f");
    } else {
        decimals = vprec(&m, "lf");
    }
    std::string format = precision_format(decimals, !is_float, "f E%-d", tail_of(conversion_text));
    FormatArg args[2] = {floating_arg(m), integer_arg(e)};
    std::string out;
    format_into(out, format.c_str(), args, 2);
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
std::string render_floating(ConvKind kind, const void* p, const char* conversion_text,
                            const std::string& base, bool& engineered) {
    const double v = floating_value(kind, p);
    std::string text;
    if (std::strchr(conversion_text, '%') != nullptr) {
        text = render_one(base.c_str(), v);
    } else {
        // The format is rebuilt: what stood before the floating letter is dropped.
        std::string format = precision_format(vprec(p, conversion_text), kind == CONV_DOUBLE, "",
                                              first_floating_letter(conversion_text));
        text = render_one(format.c_str(), v);
    }
    engineered = std::isfinite(v) && text.find_first_of("eE") != std::string::npos;
    return engineered ? engineering(kind, v, conversion_text) : text;
}

std::string render_value(ConvKind kind, const void* p, const char* conversion_text,
                         bool& engineered) {
    std::string base = std::strchr(conversion_text, '%') != nullptr
                           ? std::string(conversion_text)
                           : "%" + std::string(conversion_text);
    engineered = false;
    FormatArg arg{};
    switch (kind) {
    case CONV_CHAR:
        arg = integer_arg(fetch<std::int8_t>(p));
        break;
    case CONV_STRING:
        arg = text_arg(static_cast<const char*>(p));
        break;
    case CONV_SHORT:
    case CONV_INT:
        arg = integer_arg(fetch<std::int16_t>(p));
        break;
    case CONV_USHORT:
    case CONV_UINT:
        arg = integer_arg(fetch<std::uint16_t>(p));
        break;
    case CONV_LONG:
        arg = integer_arg(fetch<std::int32_t>(p));
        break;
    case CONV_ULONG:
        arg = integer_arg(fetch<std::uint32_t>(p));
        break;
    default:
        return render_floating(kind, p, conversion_text, base, engineered);
    }
    std::string text;
    format_into(text, base.c_str(), &arg, 1);
    return text;
}

} // namespace

std::int16_t vprec(const void* value_pointer, const char* conversion_text) {
    const ConvKind kind = classify(conversion_text);
    const char* letter = first_floating_letter(conversion_text);
    const char one_letter[2] = {letter != nullptr ? *letter : 'f', '\0'};
    const double v = floating_value(kind, value_pointer);
    for (int i = 0; i <= kMostDecimalsTried; ++i) {
        std::string trial =
            render_one(precision_format(i, kind == CONV_DOUBLE, one_letter, "").c_str(), v);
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
    if (kind < CONV_CHAR || kind > CONV_DOUBLE) {
        std::fputs("vpr ERROR\n", out);
        return;
    }
    bool engineered;
    std::string text = render_value(kind, value_pointer, conversion_text, engineered);
    text.resize(std::strlen(text.c_str())); // a rendered zero byte ends the text
    if (kind >= CONV_INT && !engineered) add_separators(text);
    if (label[0] != '\0') std::fprintf(out, "%s = ", label);
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::strchr(conversion_text, '\n') != nullptr && text.find('\n') == std::string::npos)
        std::fputc('\n', out);
}

void vpr(const char* label, const void* value_pointer, const char* conversion_text) {
    vpr_to(stdout, label, value_pointer, conversion_text);
}
