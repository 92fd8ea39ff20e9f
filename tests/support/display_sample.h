// SPDX-License-Identifier: MIT
// Test fixture: a million values for the value display, the same on every
// platform (a fixed seed, integer arithmetic, bit patterns and exactly
// rounding decimal reads only), spread over the whole double range with its
// subnormals, the powers of ten where the engineering exponent and the "%g"
// style turn over, short decimals as a machinist types them, and floats; and
// the digest of the display bytes they give.  The native tests check each
// display against an exact reference and that reference's digest against the
// one stored here; every other build checks its own digest against it, so
// that it is proven to show the same bytes.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

struct DisplaySample {
    double value;           // a float's value when is_float
    const char* conversion; // as a question's conversion text
    bool is_float;
};

inline constexpr std::int64_t kDisplaySamples = 1000000;
inline constexpr std::uint64_t kDisplaySeed = 0x5eed0f0d15b1a7ULL;
// FNV-1a of every sample's display bytes, each followed by a newline, as the
// exact reference shows them.
inline constexpr std::uint64_t kDisplayDigest = 0xf8c52fd6cd4ad2a8ULL;

// The conversions the samples go through, in turn.
inline constexpr const char* kDoubleConversions[] = {"le", "lg", "lf", "%.4lg", "le deg"};
inline constexpr const char* kFloatConversions[] = {"e", "f", "g", "%e"};

// SplitMix64: a small generator whose sequence is fixed by its definition.
struct SampleRandom {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n)); }
    // lo to hi.
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
};

inline double double_from_bits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline float float_from_bits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// "<digits>e<exponent>" read exactly.
inline double decimal_value(const std::string& digits, std::int64_t exponent) {
    std::string text = digits;
    text += 'e';
    text += std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

inline double any_sample_double(SampleRandom& r) {
    const std::uint64_t sign = r.next() & 0x8000000000000000ULL;
    const std::uint64_t fraction = r.next() & 0x000fffffffffffffULL;
    switch (r.below(6)) {
    case 0: // any finite double, every binary exponent alike
        return double_from_bits(sign | static_cast<std::uint64_t>(r.below(2047)) << 52 |
                               fraction);
    case 1: // a subnormal, of any size down to the least
        return double_from_bits(sign | fraction >> r.below(52));
    case 2: { // a few units in the last place from a power of ten
        double v = decimal_value("1", r.between(-323, 308));
        for (std::int64_t steps = r.between(-4, 4); steps != 0; steps += steps < 0 ? 1 : -1)
            v = std::nextafter(v, steps < 0 ? 0.0 : INFINITY);
        return sign != 0 ? -v : v;
    }
    case 3: { // a short decimal: one to nine digits at any scale
        std::int64_t top = 1;
        for (std::int64_t n = r.between(1, 9); n > 0; --n)
            top *= 10;
        std::string digits = sign != 0 ? "-" : "";
        digits += std::to_string(r.between(1, top - 1));
        return decimal_value(digits, r.between(-332, 300));
    }
    case 4: { // a length or angle of the trade: ten digits, up to twelve decimals
        const std::int64_t digits = r.between(-9999999999LL, 9999999999LL);
        return decimal_value(std::to_string(digits), -r.between(0, 12));
    }
    default: // a double near 1 to 1000 of a random decade
        return double_from_bits(static_cast<std::uint64_t>(r.between(1023, 1032)) << 52 |
                               fraction) *
               decimal_value("1", r.between(-30, 30));
    }
}

// A short decimal's scale may take it past the range: it stands for the
// largest double there.
inline double sample_double(SampleRandom& r) {
    const double v = any_sample_double(r);
    return std::isinf(v) ? std::copysign(DBL_MAX, v) : v;
}

inline DisplaySample display_sample(SampleRandom& r, std::int64_t index) {
    if (index % 8 == 7) {
        // Any finite float, or a double of the kinds above in a float.
        float f = float_from_bits(static_cast<std::uint32_t>(r.next()));
        if (r.below(4) == 0) {
            const double d = sample_double(r);
            if (std::fabs(d) <= FLT_MAX) f = static_cast<float>(d);
        }
        if (!std::isfinite(f)) f = 0.0f;
        const auto k = r.below(std::ssize(kFloatConversions));
        return {static_cast<double>(f), kFloatConversions[k], true};
    }
    const double v = sample_double(r);
    const auto k = r.below(std::ssize(kDoubleConversions));
    return {v, kDoubleConversions[k], false};
}

inline void digest_bytes(std::uint64_t& digest, const std::string& bytes) {
    for (unsigned char c : bytes) {
        digest ^= c;
        digest *= 0x100000001b3ULL;
    }
}

inline constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325ULL;
