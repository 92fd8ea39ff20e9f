// SPDX-License-Identifier: MIT
// The software extended format.  Every operation forms its result exactly
// (or exactly but for a sticky bit below two guard bits) in 128 bits and
// rounds it once, to nearest even, as the x87 does with its precision set to
// 64 bits.  NaNs follow the x87 too: an invalid operation gives the negative
// "indefinite" NaN, and of two NaNs the one with the larger fraction wins,
// the positive one when the fractions are equal.
#include "extended.h"

#include <cstring>

namespace {

__extension__ typedef unsigned __int128 u128;

using Soft = SoftExtended;

// The double format's fields.
constexpr int kDoubleFractionBits = 52;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << kDoubleFractionBits) - 1;
constexpr std::uint64_t kDoubleQuiet = std::uint64_t{1} << 51;
constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleExpMask = 0x7ff;
constexpr int kDoubleBias = 1023;
constexpr int kDoubleMinExp = -1022;
constexpr int kDoubleMaxExp = 1023;
constexpr int kDoublePrecision = 53;
constexpr int kExtendedPrecision = 64;

int top_bit(u128 m) {
    const auto hi = static_cast<std::uint64_t>(m >> 64);
    if (hi != 0) return 127 - __builtin_clzll(hi);
    return 63 - __builtin_clzll(static_cast<std::uint64_t>(m));
}

// (m + a fraction that is nonzero when `sticky`) x 2^e rounded to `precision`
// bits in a format whose leading-bit exponent lies in [emin, emax]: kept x
// 2^lsb.  A sticky caller leaves at least two bits below the rounding point.
struct Rounded {
    std::uint64_t kept;
    std::int32_t lsb;
    bool overflow;
};

Rounded round_to(u128 m, std::int32_t e, bool sticky, int precision, std::int32_t emin,
                 std::int32_t emax) {
    const std::int32_t lead = top_bit(m) + e;
    const std::int32_t lsb = lead - precision + 1 > emin - precision + 1
                                 ? lead - precision + 1
                                 : emin - precision + 1;
    const std::int32_t shift = lsb - e;
    u128 kept;
    if (shift <= 0) {
        kept = m << -shift;
    } else if (shift >= 128) {
        const u128 half = u128{1} << 127;
        kept = shift == 128 && (m > half || (m == half && sticky)) ? 1 : 0;
    } else {
        kept = m >> shift;
        const u128 rem = m & ((u128{1} << shift) - 1), half = u128{1} << (shift - 1);
        if (rem > half || (rem == half && (sticky || (kept & 1) != 0))) ++kept;
    }
    Rounded r{static_cast<std::uint64_t>(kept), lsb, false};
    if (kept == (u128{1} << precision)) {
        r.kept = static_cast<std::uint64_t>(kept >> 1);
        ++r.lsb;
    }
    if (r.kept != 0 && top_bit(r.kept) + r.lsb > emax) r.overflow = true;
    return r;
}

Soft make(Soft::Class cls, bool neg) {
    Soft s;
    s.cls = cls;
    s.neg = neg;
    return s;
}

// The x87's answer to an invalid operation: the negative quiet NaN.
Soft indefinite() {
    Soft s = make(Soft::NaN, true);
    s.sig = kDoubleQuiet;
    return s;
}

// The exact value m x 2^e (plus sticky) as the nearest extended number.
Soft rounded_extended(bool neg, u128 m, std::int32_t e, bool sticky) {
    if (m == 0) return make(Soft::Zero, neg);
    const Rounded r =
        round_to(m, e, sticky, kExtendedPrecision, kExtendedMinExp, kExtendedMaxExp);
    if (r.overflow) return make(Soft::Infinite, neg);
    if (r.kept == 0) return make(Soft::Zero, neg);
    Soft s = make(Soft::Finite, neg);
    const std::int32_t lead = top_bit(r.kept) + r.lsb;
    s.exp = lead > kExtendedMinExp ? lead : kExtendedMinExp;
    s.sig = r.kept << (r.lsb - (s.exp - 63));
    return s;
}

// A finite nonzero value with its leading bit at bit 63 (the exponent may
// then lie below the format's least, for a subnormal).
Soft normalized(Soft a) {
    const int lead = 63 - __builtin_clzll(a.sig);
    a.sig <<= 63 - lead;
    a.exp -= 63 - lead;
    return a;
}

Soft either_nan(Soft a, Soft b) {
    if (a.cls != Soft::NaN) return b;
    if (b.cls != Soft::NaN) return a;
    if (a.sig != b.sig) return a.sig > b.sig ? a : b;
    return a.neg ? b : a;
}

bool any_nan(Soft a, Soft b) {
    return a.cls == Soft::NaN || b.cls == Soft::NaN;
}

// |a| >= |b| for finite nonzero values.
bool not_smaller(Soft a, Soft b) {
    return a.exp != b.exp ? a.exp > b.exp : a.sig >= b.sig;
}

// Both finite and nonzero: the larger magnitude at bit 125, the smaller
// shifted to it, the bits shifted out kept as a sticky bit.
Soft add_finite(Soft a, Soft b) {
    a = normalized(a);
    b = normalized(b);
    if (!not_smaller(a, b)) {
        const Soft t = a;
        a = b;
        b = t;
    }
    constexpr int kHeadroom = 62;
    const std::int32_t d = a.exp - b.exp;
    const u128 ma = u128{a.sig} << kHeadroom;
    u128 mb = 0;
    bool sticky = false;
    if (d <= kHeadroom + 63) {
        const u128 wide = u128{b.sig} << kHeadroom;
        mb = wide >> d;
        sticky = (mb << d) != wide;
    } else {
        sticky = true;
    }
    const std::int32_t e = a.exp - 63 - kHeadroom;
    if (a.neg == b.neg) return rounded_extended(a.neg, ma + mb, e, sticky);
    const u128 m = ma - mb - (sticky ? 1 : 0);
    if (m == 0) return make(Soft::Zero, false); // an exact cancellation is +0
    return rounded_extended(a.neg, m, e, sticky);
}

} // namespace

SoftExtended::SoftExtended(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    neg = (bits & kDoubleSign) != 0;
    const auto field = static_cast<std::int32_t>((bits >> kDoubleFractionBits) & kDoubleExpMask);
    const std::uint64_t fraction = bits & kDoubleFraction;
    if (field == static_cast<std::int32_t>(kDoubleExpMask)) {
        cls = fraction == 0 ? Infinite : NaN;
        sig = fraction == 0 ? 0 : (fraction | kDoubleQuiet); // a load quiets a NaN
        return;
    }
    if (field == 0 && fraction == 0) return;
    cls = Finite;
    if (field == 0) {
        sig = fraction;
        exp = kDoubleMinExp + 63 - kDoubleFractionBits; // leading bit at 63 after normalizing
        *this = normalized(*this);
        return;
    }
    sig = (fraction | (std::uint64_t{1} << kDoubleFractionBits)) << 11;
    exp = field - kDoubleBias;
}

SoftExtended::SoftExtended(std::uint64_t v) {
    if (v == 0) return;
    cls = Finite;
    sig = v;
    exp = 63;
    *this = normalized(*this);
}

SoftExtended::SoftExtended(std::int64_t v)
    : SoftExtended(v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v)) {
    neg = v < 0;
}

SoftExtended::SoftExtended(int v) : SoftExtended(static_cast<std::int64_t>(v)) {}

SoftExtended::operator double() const {
    std::uint64_t bits = neg ? kDoubleSign : 0;
    const std::uint64_t all_ones = kDoubleExpMask << kDoubleFractionBits;
    if (cls == NaN) bits |= all_ones | (sig & kDoubleFraction);
    if (cls == Infinite) bits |= all_ones;
    if (cls == Finite) {
        const Rounded r =
            round_to(sig, exp - 63, false, kDoublePrecision, kDoubleMinExp, kDoubleMaxExp);
        if (r.overflow) {
            bits |= all_ones;
        } else if (r.kept >> kDoubleFractionBits != 0) {
            const auto field = static_cast<std::uint64_t>(r.lsb + kDoubleFractionBits + kDoubleBias);
            bits |= (field << kDoubleFractionBits) | (r.kept & kDoubleFraction);
        } else {
            bits |= r.kept; // a subnormal, or zero
        }
    }
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    if (any_nan(a, b)) return either_nan(a, b);
    if (a.cls == Soft::Infinite || b.cls == Soft::Infinite) {
        if (a.cls == Soft::Infinite && b.cls == Soft::Infinite && a.neg != b.neg)
            return indefinite();
        return a.cls == Soft::Infinite ? a : b;
    }
    if (a.cls == Soft::Zero && b.cls == Soft::Zero) return make(Soft::Zero, a.neg && b.neg);
    if (a.cls == Soft::Zero) return b;
    if (b.cls == Soft::Zero) return a;
    return add_finite(a, b);
}

SoftExtended operator-(SoftExtended a) {
    a.neg = !a.neg;
    return a;
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    if (any_nan(a, b)) return either_nan(a, b); // the NaN keeps its sign
    return a + -b;
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    if (any_nan(a, b)) return either_nan(a, b);
    const bool neg = a.neg != b.neg;
    const bool zero = a.cls == Soft::Zero || b.cls == Soft::Zero;
    if (a.cls == Soft::Infinite || b.cls == Soft::Infinite)
        return zero ? indefinite() : make(Soft::Infinite, neg);
    if (zero) return make(Soft::Zero, neg);
    return rounded_extended(neg, u128{a.sig} * b.sig, a.exp - 63 + b.exp - 63, false);
}

// The quotient of normalized significands has 64 or 65 bits; one more bit
// from the remainder makes the two guard bits the rounding needs.
SoftExtended operator/(SoftExtended a, SoftExtended b) {
    if (any_nan(a, b)) return either_nan(a, b);
    const bool neg = a.neg != b.neg;
    if (a.cls == Soft::Infinite)
        return b.cls == Soft::Infinite ? indefinite() : make(Soft::Infinite, neg);
    if (b.cls == Soft::Infinite) return make(Soft::Zero, neg);
    if (b.cls == Soft::Zero) return a.cls == Soft::Zero ? indefinite() : make(Soft::Infinite, neg);
    if (a.cls == Soft::Zero) return make(Soft::Zero, neg);
    a = normalized(a);
    b = normalized(b);
    const u128 dividend = u128{a.sig} << 64;
    u128 q = dividend / b.sig, r = dividend % b.sig;
    q = (q << 1) | ((r << 1) >= b.sig ? 1 : 0);
    r = (r << 1) >= b.sig ? (r << 1) - b.sig : (r << 1);
    return rounded_extended(neg, q, a.exp - b.exp - 65, r != 0);
}

namespace {

// -1, 0 or 1 for ordered operands; 2 when either is a NaN.
int compare(Soft a, Soft b) {
    if (any_nan(a, b)) return 2;
    if (a.cls == Soft::Zero && b.cls == Soft::Zero) return 0;
    const int sa = a.cls == Soft::Zero ? 0 : (a.neg ? -1 : 1);
    const int sb = b.cls == Soft::Zero ? 0 : (b.neg ? -1 : 1);
    if (sa != sb) return sa < sb ? -1 : 1;
    int magnitude = 0; // of |a| against |b|
    if (a.cls == Soft::Infinite || b.cls == Soft::Infinite) {
        magnitude = (a.cls == Soft::Infinite) - (b.cls == Soft::Infinite);
    } else {
        a = normalized(a);
        b = normalized(b);
        if (a.exp != b.exp) magnitude = a.exp < b.exp ? -1 : 1;
        else if (a.sig != b.sig) magnitude = a.sig < b.sig ? -1 : 1;
    }
    return sa < 0 ? -magnitude : magnitude;
}

} // namespace

bool operator<(SoftExtended a, SoftExtended b) {
    return compare(a, b) == -1;
}
bool operator>(SoftExtended a, SoftExtended b) {
    return compare(a, b) == 1;
}
bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = compare(a, b);
    return c == -1 || c == 0;
}
bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = compare(a, b);
    return c == 1 || c == 0;
}
bool operator==(SoftExtended a, SoftExtended b) {
    return compare(a, b) == 0;
}
bool operator!=(SoftExtended a, SoftExtended b) {
    return compare(a, b) != 0;
}

SoftExtended ext_abs(SoftExtended a) {
    a.neg = false;
    return a;
}
