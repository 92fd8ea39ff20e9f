// SPDX-License-Identifier: MIT
// The correctly rounded sine, cosine and arc sine against MPFR, the double
// nearest the exact value: random arguments of every size, every argument a
// table of thousandths of a degree from -400 to 400 degrees gives the sine
// and the cosine (the angles the layouts and their drawings are made of), the
// arguments nearest a rounding boundary among those, and the slow path on
// its own.
#include "exact_math.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry.h"

namespace {

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

double mpfr_of(MpfrFunction f, double x) {
    mpfr_t m;
    mpfr_init2(m, 53);
    mpfr_set_d(m, x, MPFR_RNDN);
    const int t = f(m, m, MPFR_RNDN);
    mpfr_subnormalize(m, t, MPFR_RNDN);
    const double v = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return v;
}

double mpfr_sin(double x) {
    return mpfr_of(::mpfr_sin, x);
}

double mpfr_cos(double x) {
    return mpfr_of(::mpfr_cos, x);
}

double mpfr_asin(double x) {
    mpfr_t m;
    mpfr_init2(m, 53);
    mpfr_set_d(m, x, MPFR_RNDN);
    mpfr_asin(m, m, MPFR_RNDN);
    const double v = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return v;
}

bool same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Counted {
    long checked = 0, wrong = 0;
};

void expect_sin(double x, Counted& c) {
    ++c.checked;
    const double want = mpfr_sin(x), got = exact_sin(x);
    if (!same(want, got) && ++c.wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "sin(" << x << ") = " << want << ", not " << got;
}

void expect_cos(double x, Counted& c) {
    ++c.checked;
    const double want = mpfr_cos(x), got = exact_cos(x);
    if (!same(want, got) && ++c.wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "cos(" << x << ") = " << want << ", not " << got;
}

// Both at once: the drawing turns its points by the pair.
void expect_sin_cos(double x, Counted& c) {
    expect_sin(x, c);
    expect_cos(x, c);
}

void expect_asin(double x, Counted& c) {
    ++c.checked;
    const double want = mpfr_asin(x), got = exact_asin(x);
    if (!same(want, got) && ++c.wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "asin(" << x << ") = " << want << ", not " << got;
}

// Every thousandth of a degree in -400..400 as sin_deg forms its argument,
// and the 2 doubles either side of each; the cosine of each, and of the
// radians the drawing forms in double (degrees x pi / 180).
TEST(ExactMath, SineAndCosineOfEveryThousandthOfADegree) {
    Counted c;
    for (int i = -400000; i <= 400000; ++i) {
        const double x = static_cast<double>(ext(i) / 1000 * DEG_TO_RAD);
        expect_sin_cos(x, c);
        expect_sin_cos(i / 1000.0 * 3.141592653589793 / 180.0, c);
        double up = x, down = x;
        for (int k = 0; k < 2; ++k) {
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, -INFINITY);
            expect_sin_cos(up, c);
            expect_sin_cos(down, c);
        }
    }
    EXPECT_EQ(c.wrong, 0) << "of " << c.checked;
}

TEST(ExactMath, SineAndCosineOfRandomArguments) {
    std::mt19937_64 rng(5);
    Counted c;
    for (int i = 0; i < 1'000'000; ++i)
        expect_sin_cos(std::uniform_real_distribution<>(-8, 8)(rng), c);
    for (int i = 0; i < 20'000; ++i) {
        const std::uint64_t b = rng();
        double x;
        std::memcpy(&x, &b, sizeof x);
        if (std::isfinite(x)) expect_sin_cos(x, c);
    }
    // The cosine's edges: nought, the tiny arguments whose cosine rounds to
    // 1 and the first that does not, its zeros near odd multiples of pi/2.
    for (double x : {0.0, -0.0, 0x1p-27, 0x1.fffffffffffffp-28, 0x1p-26, 0x1.6a09e667f3bcdp-27,
                     1.5707963267948966, -1.5707963267948966, 4.71238898038469, 1e22})
        expect_cos(x, c);
    EXPECT_EQ(c.wrong, 0) << "of " << c.checked;
}

TEST(ExactMath, SlowPathAlone) {
    std::mt19937_64 rng(9);
    long wrong = 0;
    for (int i = 0; i < 20'000; ++i) {
        const double x = std::ldexp(std::uniform_real_distribution<>(-1, 1)(rng),
                                    static_cast<int>(rng() % 120) - 30);
        const double q = std::uniform_real_distribution<>(-1, 1)(rng);
        wrong += !same(exact_sin_slow(x), mpfr_sin(x));
        wrong += !same(exact_cos_slow(x), mpfr_cos(x));
        wrong += !same(exact_asin_slow(q), mpfr_asin(q));
    }
    EXPECT_EQ(wrong, 0);
}

// Where the fast path changes how it splits the argument: either side of
// every midpoint between two table entries (k / 256), of each power of two
// (where a rest can need one bit more than its argument) and of pi/4 and
// pi/2, 64 doubles each way, by the fast path and by the slow one alone.
TEST(ExactMath, SineEitherSideOfEachSplit) {
    std::vector<double> splits = {0x1.921fb54442d18p-1, 0x1.921fb54442d18p+0};
    for (int k = 1; k <= 2 * 210; ++k)
        splits.push_back(k / 256.0);
    for (int e = -27; e <= 2; ++e)
        splits.push_back(std::ldexp(1.0, e));
    Counted c;
    long slow_wrong = 0;
    for (double at : splits) {
        double up = at, down = at;
        for (int k = 0; k < 64; ++k) {
            for (double x : {up, down, -up}) {
                expect_sin(x, c);
                slow_wrong += !same(exact_sin_slow(x), mpfr_sin(x));
            }
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, 0.0);
        }
    }
    EXPECT_EQ(c.wrong, 0) << "of " << c.checked;
    EXPECT_EQ(slow_wrong, 0);
}

TEST(ExactMath, ArcSineOfRandomAndEdgeArguments) {
    std::mt19937_64 rng(3);
    Counted c;
    for (int i = 0; i < 100'000; ++i)
        expect_asin(std::uniform_real_distribution<>(-1, 1)(rng), c);
    for (double q : {1.0, -1.0, 0.0, -0.0, 0.5, 0x1p-27, 0x1p-28, 1e-300, 0x1.fffffffffffffp-1})
        expect_asin(q, c);
    double q = 1.0;
    for (int k = 0; k < 2000; ++k) {
        q = std::nextafter(q, 0.0);
        expect_asin(q, c);
        expect_asin(-q, c);
    }
    EXPECT_EQ(c.wrong, 0) << "of " << c.checked;
}

} // namespace
