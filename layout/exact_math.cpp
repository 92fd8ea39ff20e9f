// SPDX-License-Identifier: MIT
// The sine in two steps.  The fast path takes x below pi/2 (most angles of a
// layout) as its own rest, reduces a larger one by Cody and Waite's
// three-part pi/2 (|x| < 2^20), splits the rest r = a + h with a = j/128 from
// a table of sin a and cos a as double-double pairs, and sums
//   sin(a + h) = sin a + cos a h + sin a (cos h - 1) + cos a (sin h - h)
// with the leading product exact, the small terms in double: a relative error
// below 2^-66 (the rounding of cos h - 1, some 2^-68.4 of sin a, and of the
// two largest additions of the tail dominate), taken as 2^-65.  When the
// interval of that width round the value holds a rounding boundary, the slow
// path decides: x below pi/2 as it is or pi/2 - x, a larger one times 2/pi
// exactly to 256 fraction bits (Payne and Hanek's reduction), then Taylor
// series in 256-bit fixed point.  The hardest doubles to round known for the
// sine need about 120 bits; the slow path's error is below 2^-190 relative.
// The arc sine is Newton's iteration on that sine, from the library's asin:
// one step with the fast sine in double-double and the same rounding test,
// else three in fixed point.
#include "exact_math.h"

#include <cmath>
#include <cstdint>

#include "sine_table.h"

namespace {

__extension__ typedef unsigned __int128 u128;

// ---- Fixed point: five 64-bit words, the last the integer part. ----

constexpr int kWords = 5;
constexpr int kFractionWords = 4;

struct Fix {
    std::uint64_t w[kWords] = {};
};

Fix plus(const Fix& a, const Fix& b) {
    Fix r;
    unsigned carry = 0;
    for (int i = 0; i < kWords; ++i) {
        const u128 s = u128{a.w[i]} + b.w[i] + carry;
        r.w[i] = static_cast<std::uint64_t>(s);
        carry = static_cast<unsigned>(s >> 64);
    }
    return r;
}

// a - b for a >= b.
Fix minus(const Fix& a, const Fix& b) {
    Fix r;
    std::uint64_t borrow = 0;
    for (int i = 0; i < kWords; ++i) {
        const std::uint64_t d = a.w[i] - b.w[i] - borrow;
        borrow = (a.w[i] < b.w[i] || (a.w[i] == b.w[i] && borrow != 0)) ? 1 : 0;
        r.w[i] = d;
    }
    return r;
}

bool less(const Fix& a, const Fix& b) {
    for (int i = kWords - 1; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    return false;
}

bool is_zero(const Fix& a) {
    for (std::uint64_t w : a.w)
        if (w != 0) return false;
    return true;
}

// The product truncated to 256 fraction bits (the integer part must fit).
Fix times(const Fix& a, const Fix& b) {
    std::uint64_t p[2 * kWords] = {};
    for (int i = 0; i < kWords; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < kWords; ++j) {
            const u128 t = u128{a.w[i]} * b.w[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        p[i + kWords] = carry;
    }
    Fix r;
    for (int i = 0; i < kWords; ++i)
        r.w[i] = p[i + kFractionWords];
    return r;
}

// a / d for 0 < d < 2^32, half a word at a time, so that every partial
// dividend fits a 64-bit division (a 128-bit one is a library call).
Fix divided(const Fix& a, std::uint32_t d) {
    Fix r;
    std::uint64_t rem = 0;
    for (int i = kWords - 1; i >= 0; --i) {
        const std::uint64_t high = (rem << 32) | (a.w[i] >> 32);
        rem = high % d;
        const std::uint64_t low = (rem << 32) | (a.w[i] & 0xffffffff);
        rem = low % d;
        r.w[i] = (high / d) << 32 | (low / d);
    }
    return r;
}

// A nonnegative double below 2^64, exactly while its bits reach 2^-256.
Fix fixed(double v) {
    Fix r;
    int e;
    const double f = std::frexp(v, &e);
    if (f == 0) return r;
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53)); // v = m 2^(e-53)
    const int pos = e - 53 + 64 * kFractionWords; // bit of m's lowest bit
    for (int b = 0; b < 53; ++b) {
        const int at = pos + b;
        if ((m >> b & 1) != 0 && at >= 0 && at < 64 * kWords)
            r.w[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    return r;
}

Fix half_pi() {
    Fix r;
    for (int i = 0; i < kFractionWords; ++i)
        r.w[i] = kHalfPiFraction[i];
    r.w[kFractionWords] = 1;
    return r;
}

// The nearest double; the value lies far from a halfway point (see above).
double to_double(const Fix& a, bool negative) {
    int h = kWords - 1;
    while (h > 0 && a.w[h] == 0)
        --h;
    if (h == 0 && a.w[0] == 0) return negative ? -0.0 : 0.0;
    const u128 m = h > 0 ? (u128{a.w[h]} << 64) | a.w[h - 1] : u128{a.w[0]};
    bool sticky = false;
    for (int i = 0; i < h - 1; ++i)
        sticky = sticky || a.w[i] != 0;
    const int base = (h > 0 ? 64 * (h - 1) : 0) - 64 * kFractionWords;
    const int top = m >> 64 != 0 ? 127 - __builtin_clzll(static_cast<std::uint64_t>(m >> 64))
                                 : 63 - __builtin_clzll(static_cast<std::uint64_t>(m));
    const int shift = top - 52;
    u128 kept = shift > 0 ? m >> shift : m << -shift;
    if (shift > 0) {
        const u128 rem = m & ((u128{1} << shift) - 1), half = u128{1} << (shift - 1);
        if (rem > half || (rem == half && (sticky || (kept & 1) != 0))) ++kept;
    }
    const double v = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(kept)), base + shift);
    return negative ? -v : v;
}

// The alternating Taylor series of sin r (odd = 1, from r) or cos r (odd =
// 0, from 1), 0 <= r <= pi/4, summed until its terms vanish.
Fix taylor(const Fix& r, std::uint64_t odd) {
    const Fix r2 = times(r, r);
    Fix term;
    if (odd != 0) term = r;
    else term.w[kFractionWords] = 1;
    Fix plus_sum = term, minus_sum;
    for (std::uint64_t k = 1; !is_zero(term); ++k) {
        const auto divisor = static_cast<std::uint32_t>((2 * k - 1 + odd) * (2 * k + odd));
        term = divided(times(term, r2), divisor);
        if (k % 2 == 1) minus_sum = plus(minus_sum, term);
        else plus_sum = plus(plus_sum, term);
    }
    return minus(plus_sum, minus_sum);
}

void sin_cos_fixed(const Fix& r, Fix& s, Fix& c) {
    s = taylor(r, 1);
    c = taylor(r, 0);
}

// The bit b_i of 2/pi = 0.b1 b2 ..., zero past the table.
unsigned two_over_pi_bit(int i) {
    constexpr int kBits = 64 * static_cast<int>(sizeof kTwoOverPiBits / sizeof kTwoOverPiBits[0]);
    if (i < 1 || i > kBits) return 0;
    return static_cast<unsigned>(kTwoOverPiBits[(i - 1) / 64] >> (63 - (i - 1) % 64) & 1);
}

// |x| = m 2^e times 2/pi modulo 4: the terms of bits b_i with i < e - 1 are
// multiples of 4 and dropped, those past e + 320 below 2^-256.  The quadrant
// n and the rest as a fraction f of pi/2, |f| <= 1/2, with its sign.
struct Reduced {
    unsigned quadrant;
    Fix r; // |f| pi/2
    bool r_negative;
};

// Below pi/4 the argument is its own rest, and below pi/2 the rest is
// pi/2 - |x| for the cosine, both exact to the 256 bits: no multiplication.
constexpr double kOctant = 0x1.921fb54442d18p-1;   // pi/4 rounded down
constexpr double kQuadrant = 0x1.921fb54442d18p+0; // pi/2 rounded down

Reduced reduced(double x) {
    const double a = std::fabs(x);
    if (a < kOctant) return {0, fixed(a), false};
    if (a <= kQuadrant) return {1, minus(half_pi(), fixed(a)), true};
    int ex;
    const double f = std::frexp(std::fabs(x), &ex);
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    const int e = ex - 53;
    const int last = e + 64 * (kWords); // 320 fraction bits in the product
    const int first = e - 1 > 1 ? e - 1 : 1;
    std::uint64_t window[6] = {}; // sum of b_i 2^(last - i)
    for (int i = first; i <= last; ++i) {
        const int at = last - i;
        if (two_over_pi_bit(i) != 0) window[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    std::uint64_t p[7] = {};
    std::uint64_t carry = 0;
    for (int i = 0; i < 6; ++i) {
        const u128 t = u128{window[i]} * m + carry;
        p[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
    p[6] = carry;
    Reduced red{static_cast<unsigned>(p[5] & 3), Fix{}, false};
    Fix frac;
    for (int i = 0; i < kFractionWords; ++i)
        frac.w[i] = p[i + 1];
    if (frac.w[kFractionWords - 1] >> 63 != 0) { // f >= 1/2: the next quadrant, f - 1
        Fix one;
        one.w[kFractionWords] = 1;
        frac = minus(one, frac);
        red.quadrant = (red.quadrant + 1) & 3;
        red.r_negative = true;
    }
    red.r = times(frac, half_pi());
    return red;
}

// ---- Double-double pieces, without fused multiply-adds. ----

void two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

void split(double a, double& hi, double& lo) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double t = kSplitter * a;
    hi = t - (t - a);
    lo = a - hi;
}

void two_prod(double a, double b, double& p, double& e) {
    p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// The Cody-Waite parts of pi/2: 33, 33 and 53 bits, so that k P1 and k P2
// are exact for |k| < 2^20.
constexpr double kP1 = 0x1.921fb544p+0;
constexpr double kP2 = 0x1.0b4611a6p-34;
constexpr double kP3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kFastLimit = 0x1p20;
constexpr double kRoundingShift = 0x1.8p52; // v + it - it: v to the nearest integer
constexpr double kTiny = 0x1p-27;     // below it sin x and asin x round to x
constexpr double kFastError = 0x1p-65; // relative, of the fast sum
constexpr double kReductionError = 0x1p-96;

// Taylor coefficients of sin h - h and cos h - 1, |h| <= 1/256.
constexpr double kS3 = -1.0 / 6, kS5 = 1.0 / 120, kS7 = -1.0 / 5040;
constexpr double kC2 = -0.5, kC4 = 1.0 / 24, kC6 = -1.0 / 720;

// The double nearest v = s + tail when all of the interval of relative width
// kFastError round it, widened by the reduction's error `reduction`, rounds
// alike; false when not.  The sum needs no normalizing first: the tail is
// below 2^-16 s, so tail +- eps is rounded by less than 2^-69 s, and the
// interval tested still reaches 2^-65.1 v either side of v, wider than the
// sum's error (2^-66), rounding being monotonic.
bool decided(double s, double tail, double reduction, double& out) {
    const double eps = std::fabs(s) * kFastError + reduction;
    const double up = s + (tail + eps), down = s + (tail - eps);
    if (up != down) return false;
    out = up;
    return true;
}

// sin or cos (`cosine`) of r = r_hi + r_lo, 0 <= r_hi <= pi/4 + 2^-20 (the
// sine to the table's end, just past pi/2), as s + tail, |tail| < 2^-16 s,
// within kFastError
// relative.  Without kHasLow r_lo is zero and its terms are left out, which
// changes no sum: adding a zero to a sum leaves it as it was.
template <bool kHasLow>
[[gnu::always_inline]] inline void fast_kernel(double r_hi, double r_lo, bool cosine, double& s,
                                               double& tail) {
    // The nearest entry, rounded once: r_hi + 1/2 truncated would take
    // r_hi = 2^-8 - 2^-61 up to entry 1, leaving a rest of 54 bits.
    const double n = (r_hi * kTableSteps + kRoundingShift) - kRoundingShift;
    const SineCosine& t = kSineTable[static_cast<int>(n)];
    const double h = r_hi - n / kTableSteps; // exact, r_hi within a factor 2 of n / 128
    const double h2 = h * h;
    const double sm = h * h2 * (kS3 + h2 * (kS5 + h2 * kS7)); // sin h - h
    double cm = h2 * (kC2 + h2 * (kC4 + h2 * kC6));           // cos h - 1
    if constexpr (kHasLow) cm -= h * r_lo;
    // sin: S + C h + S cm + C sm;  cos: C - S h + C cm - S sm.
    const double lead = cosine ? t.cos_hi : t.sin_hi, lead_lo = cosine ? t.cos_lo : t.sin_lo;
    const double other = cosine ? -t.sin_hi : t.cos_hi, other_lo = cosine ? -t.sin_lo : t.cos_lo;
    double p, p_err, s_err;
    two_prod(other, h, p, p_err);
    two_sum(lead, p, s, s_err);
    tail = s_err + p_err + lead_lo;
    if constexpr (kHasLow) tail += other * r_lo;
    tail = tail + other_lo * h + lead * cm + other * sm;
}

// Within the table's reach, kTiny <= |x| < (kTableEntries - 1/2) / kTableSteps
// (just past pi/2), x needs no reduction: its nearest entry and the rest
// h = |x| - j / kTableSteps are exact, and the sum's error bound holds as
// below pi/4, sin x being larger.
constexpr int kTableEntries = static_cast<int>(sizeof kSineTable / sizeof kSineTable[0]);
constexpr double kTableReach = (kTableEntries - 0.5) / kTableSteps;

bool fast_sin_unreduced(double x, double& out) {
    double s, tail, v;
    fast_kernel<false>(std::fabs(x), 0, false, s, tail);
    if (!decided(s, tail, 0, v)) return false;
    out = x < 0 ? -v : v;
    return true;
}

// sin x, or cos x = sin(x + pi/2) for a `shift` of one quadrant.
bool fast_sin(double x, unsigned shift, double& out) {
    if (!(std::fabs(x) < kFastLimit)) return false;
    // The nearest integer, by the addition's own rounding (|k| < 2^20).
    const double k = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
    double r_hi = x, r_lo = 0;
    // k P1 and k P2 are exact; k P3 (below 2^-48) is rounded by less than
    // 2^-102, which the reduction's error allows.
    if (k != 0) {
        two_sum(x - k * kP1, -(k * kP2), r_hi, r_lo);
        two_sum(r_hi, r_lo - k * kP3, r_hi, r_lo);
    }
    const bool negative_r = r_hi < 0;
    if (negative_r) {
        r_hi = -r_hi;
        r_lo = -r_lo;
    }
    const auto quadrant = static_cast<unsigned>(static_cast<std::int64_t>(k) + shift) & 3;
    const bool cosine = (quadrant & 1) != 0;
    double s, tail, v;
    fast_kernel<true>(r_hi, r_lo, cosine, s, tail);
    if (!decided(s, tail, kReductionError, v)) return false;
    const bool negative = (quadrant >= 2) != (negative_r && !cosine);
    out = negative ? -v : v;
    return true;
}

} // namespace

namespace {

// sin |x| moved on by `shift` quadrants, in fixed point.
double slow_sin_shifted(double x, unsigned shift, bool negate) {
    Reduced red = reduced(x);
    red.quadrant = (red.quadrant + shift) & 3;
    const bool cosine = (red.quadrant & 1) != 0;
    const bool negative = (red.quadrant >= 2) != (red.r_negative && !cosine);
    return to_double(taylor(red.r, cosine ? 0 : 1), negative != negate);
}

} // namespace

double exact_sin_slow(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < kTiny) return x;
    return slow_sin_shifted(x, 0, x < 0);
}

double exact_sin(double x) {
    const double a = std::fabs(x);
    double v;
    if (a >= kTiny && a < kTableReach) // the layouts' angles, first
        return fast_sin_unreduced(x, v) ? v : exact_sin_slow(x);
    if (!std::isfinite(x)) return x - x;
    if (a < kTiny) return x;
    if (fast_sin(x, 0, v)) return v;
    return exact_sin_slow(x);
}

// cos x = sin(|x| + pi/2).  Below 2^-27, 1 - x^2/2 lies within a quarter of
// an ulp of 1.
double exact_cos_slow(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < kTiny) return 1;
    return slow_sin_shifted(x, 1, false);
}

double exact_cos(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < kTiny) return 1;
    double v;
    if (fast_sin(x, 1, v)) return v;
    return exact_cos_slow(x);
}

// Newton's iteration y += (q - sin y) / cos y in fixed point, the
// derivative's reciprocal taken only in double: from the library's asin
// (good to a few ulps) each step gains some 50 bits, even near q = 1 where
// the error is multiplied by tan y / 2 < 2^27.
double exact_asin_slow(double q) {
    if (std::isnan(q) || std::fabs(q) > 1) return std::asin(q); // NaN
    if (std::fabs(q) < kTiny) return q;
    constexpr double kRoundedHalfPi = 0x1.921fb54442d18p+0;
    if (std::fabs(q) == 1) return std::copysign(kRoundedHalfPi, q);
    const double a = std::fabs(q);
    const Fix target = fixed(a), quarter = divided(half_pi(), 2);
    Fix y = fixed(std::asin(a));
    for (int step = 0; step < 3; ++step) {
        Fix s, c;
        if (less(quarter, y)) {
            sin_cos_fixed(minus(half_pi(), y), c, s);
        } else {
            sin_cos_fixed(y, s, c);
        }
        const Fix z = fixed(1 / to_double(c, false));
        if (less(s, target)) y = plus(y, times(minus(target, s), z));
        else y = minus(y, times(minus(s, target), z));
    }
    return to_double(y, q < 0);
}

namespace {

// Beyond it 1 / cos y magnifies the sine's error too much to decide often.
constexpr double kFastAsinLimit = 0.9;
// The step's own error, for a correction below 2^-49 y (the library's asin
// is within an ulp): its square times tan y / 2 < 1.04, below 2^-97.7 y, and
// the correction's rounding (some 2^-51 of it), below 2^-100 y.
constexpr double kNewtonError = 0x1p-96;

// One Newton step y0 + (a - sin y0) / cos y0 from the library's asin, for
// 2^-27 <= a <= kFastAsinLimit; false when the rounding cannot be decided.
bool fast_asin(double a, double& out) {
    const double y0 = std::asin(a);
    double r_hi = y0, r_lo = 0;
    const bool cosine = y0 > kP1 / 2; // sin y0 = cos(pi/2 - y0) past pi/4
    if (cosine) { // kP1 - y0 is exact, y0 lying within a factor of 2 of it
        two_sum(kP1 - y0, kP2, r_hi, r_lo);
        r_lo += kP3;
    }
    double s, s_tail, c, c_tail, s_hi, s_lo, c_hi, c_lo;
    fast_kernel<true>(r_hi, r_lo, cosine, s, s_tail);
    fast_kernel<true>(r_hi, r_lo, !cosine, c, c_tail);
    two_sum(s, s_tail, s_hi, s_lo);
    two_sum(c, c_tail, c_hi, c_lo);
    const double delta = ((a - s_hi) - s_lo) / c_hi; // a - s_hi exact: they agree to 2^-50
    if (!(std::fabs(delta) < 0x1p-49 * y0)) return false;
    double hi, lo;
    two_sum(y0, delta, hi, lo);
    // The sine's error through 1 / cos y, and the step's.
    const double eps = (s_hi * kFastError + kReductionError) / c_hi * (1 + 0x1p-20) +
                       y0 * kNewtonError;
    const double up = hi + (lo + eps), down = hi + (lo - eps);
    if (up != down) return false;
    out = up;
    return true;
}

} // namespace

double exact_asin(double q) {
    const double a = std::fabs(q);
    double v;
    if (a >= kTiny && a <= kFastAsinLimit && fast_asin(a, v)) return q < 0 ? -v : v;
    return exact_asin_slow(q);
}
