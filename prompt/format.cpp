// SPDX-License-Identifier: MIT
// A printf-like renderer for conversion texts that come from a caller.
//
// A conversion text is data, not code: it may hold more directives than there
// are values, directives of another kind than the value, or ones that write
// through a pointer.  Each directive is therefore parsed here and rebuilt into
// a format of known shape for snprintf, with an argument of the type that
// format expects, in the manner of Lua's string.format.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "format.h"

namespace {

// Widths and precisions beyond this are taken as this: nothing a question
// shows needs more, and it keeps every rendering to a few kilobytes.
constexpr int kMaxField = 4095;

const char* parse_number(const char* p, int& value) {
    value = 0;
    while (is_decimal_digit(*p)) {
        if (value < kMaxField) value = value * 10 + (*p - '0');
        ++p;
    }
    if (value > kMaxField) value = kMaxField;
    return p;
}

// Parses the directive after a "%".
Directive parse_directive(const char* p) {
    Directive d{};
    d.width = d.precision = -1;
    std::size_t nflags = 0;
    for (; *p != '\0' && std::strchr("-+ #0", *p) != nullptr; ++p)
        if (std::strchr(d.flags, *p) == nullptr && nflags + 1 < sizeof d.flags)
            d.flags[nflags++] = *p;
    if (is_decimal_digit(*p)) p = parse_number(p, d.width);
    if (*p == '.') p = parse_number(p + 1, d.precision);
    for (; *p == 'h' || *p == 'l' || *p == 'L'; ++p)
        (*p == 'h' ? d.is_short : d.is_long) = true;
    if (*p != '\0' && std::strchr("diouxXcsfFeEgG%", *p) != nullptr) d.letter = *p++;
    d.end = p;
    return d;
}

// The directive rebuilt for snprintf, with `length` as its length modifier.
std::string rebuild(const Directive& d, const char* length) {
    std::string f = "%";
    f += d.flags;
    if (d.width >= 0) f += std::to_string(d.width);
    if (d.precision >= 0) {
        f += '.';
        f += std::to_string(d.precision);
    }
    f += length;
    f += d.letter;
    return f;
}

template <typename T>
void append_printf(std::string& out, const std::string& format, T value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(&out[at], static_cast<std::size_t>(n) + 1, format.c_str(), value);
    out.resize(at + static_cast<std::size_t>(n));
}

std::int64_t as_integer(const FormatArg& a) {
    switch (a.type) {
    case FormatArg::Integer:
        return a.integer;
    case FormatArg::Floating:
        return truncate_saturating(a.floating);
    case FormatArg::Text:
        return a.text[0];
    }
    return 0;
}

double as_floating(const FormatArg& a) {
    switch (a.type) {
    case FormatArg::Integer:
        return static_cast<double>(a.integer);
    case FormatArg::Floating:
        return a.floating;
    case FormatArg::Text:
        return 0.0;
    }
    return 0.0;
}

// An integer directive reads as many bits as a 16-bit library's would: 32
// with "l", else 16.  The value's low bits are read as the letter says, signed
// for d and i, unsigned for the others.
void render_integer(std::string& out, const Directive& d, std::int64_t value) {
    const unsigned bits = d.is_long ? 32 : 16;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    const std::uint64_t low = static_cast<std::uint64_t>(value) & mask;
    if (d.letter == 'd' || d.letter == 'i') {
        const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
        long long v = static_cast<long long>(low ^ sign) - static_cast<long long>(sign);
        append_printf(out, rebuild(d, "ll"), v);
    } else {
        append_printf(out, rebuild(d, "ll"), static_cast<unsigned long long>(low));
    }
}

} // namespace

void render_directive(std::string& out, const Directive& d, const FormatArg& a) {
    switch (d.letter) {
    case 'c':
        append_printf(out, rebuild(d, ""),
                      static_cast<int>(static_cast<unsigned char>(as_integer(a))));
        break;
    case 's': {
        // A character handed to "%s" shows as itself.
        char one[2] = {static_cast<char>(as_integer(a)), '\0'};
        append_printf(out, rebuild(d, ""), a.type == FormatArg::Text ? a.text : one);
        break;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        append_printf(out, rebuild(d, ""), as_floating(a));
        break;
    default:
        render_integer(out, d, as_integer(a));
        break;
    }
}

std::int64_t truncate_saturating(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

void format_into(std::string& out, const char* format, const FormatArg* args, int count) {
    int next = 0;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            const char* lit = std::strchr(p, '%');
            if (lit == nullptr) lit = p + std::strlen(p);
            out.append(p, static_cast<std::size_t>(lit - p));
            p = lit;
            continue;
        }
        Directive d = parse_directive(p + 1);
        if (d.letter == '%') {
            out += '%';
        } else if (d.letter != 0 && next < count) {
            render_directive(out, d, args[next++]);
        } else {
            out.append(p, static_cast<std::size_t>(d.end - p));
        }
        p = d.end;
    }
}
