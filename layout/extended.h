// SPDX-License-Identifier: MIT
// The one arithmetic the reports are made with: a 64-bit significand,
// round to nearest even, the exponent range of the x87's extended format.
// Where long double is that format (x86) it is the type itself, at no cost;
// elsewhere (128-bit long double on aarch64, WebAssembly's software long
// double) a software implementation gives the same results bit for bit, so
// that a report is byte-identical on every platform.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// A number of the extended format held in software.  A finite nonzero value
// is sig x 2^(exp - 63) with the top bit of sig set (a subnormal has it
// clear and exp at the least).  A NaN keeps a double's sign and fraction,
// which is all the x87 ever shows of one once it is stored as a double.
struct SoftExtended {
    enum Class : std::uint8_t { Zero, Finite, Infinite, NaN };
    std::uint64_t sig = 0;
    std::int32_t exp = 0;
    Class cls = Zero;
    bool neg = false;

    SoftExtended() = default;
    SoftExtended(double v); // NOLINT: exact, as a load onto the x87 stack
    SoftExtended(int v);    // NOLINT: exact
    SoftExtended(std::int64_t v);
    SoftExtended(std::uint64_t v);
    explicit operator double() const; // rounded to nearest even, once
};

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a);
bool operator<(SoftExtended a, SoftExtended b);
bool operator>(SoftExtended a, SoftExtended b);
bool operator<=(SoftExtended a, SoftExtended b);
bool operator>=(SoftExtended a, SoftExtended b);
bool operator==(SoftExtended a, SoftExtended b);
bool operator!=(SoftExtended a, SoftExtended b);
SoftExtended ext_abs(SoftExtended a);

// The exponent limits of the x87's extended format, as the hardware's
// frexp-style exponent of the leading bit.
inline constexpr std::int32_t kExtendedMinExp = -16382;
inline constexpr std::int32_t kExtendedMaxExp = 16383;

// FLYWHEEL_SOFT_EXTENDED forces the software type, so that the whole test
// suite can be run through it on x86 too.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(FLYWHEEL_SOFT_EXTENDED)
using ext = long double;
inline long double ext_abs(long double a) {
    return std::fabs(a);
}
#else
using ext = SoftExtended;
#endif
