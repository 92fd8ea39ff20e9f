// SPDX-License-Identifier: MIT
// The software extended format against the x87's own long double, bit for
// bit, on many random operands: doubles of every exponent (subnormals,
// infinities and NaNs among them), extended values from the whole range and
// its edges, and significands with few bits set, whose sums, products and
// quotients often fall exactly halfway between two neighbours.
#include "extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
constexpr bool kHardware = true;
#else
constexpr bool kHardware = false;
#endif

using Soft = SoftExtended;

struct Bits {
    std::uint64_t sig;
    std::uint16_t sign_exp;
    bool operator==(const Bits&) const = default;
};

Bits bits_of(long double v) {
    Bits b{};
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &v, sizeof v);
    std::memcpy(&b.sig, raw, 8);
    std::memcpy(&b.sign_exp, raw + 8, 2);
    if ((b.sign_exp & 0x7fff) == 0x7fff && (b.sig << 1) != 0) {
        // A NaN: only what a double keeps of it is compared.
        b.sig &= ~std::uint64_t{0x7ff};
    }
    return b;
}

long double from_bits(std::uint64_t sig, std::uint16_t sign_exp) {
    long double v = 0;
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &sig, 8);
    std::memcpy(raw + 8, &sign_exp, 2);
    std::memcpy(&v, raw, sizeof raw);
    return v;
}

// The soft value's x87 encoding.
Bits bits_of(Soft s) {
    Bits b{};
    const std::uint16_t sign = s.neg ? 0x8000 : 0;
    switch (s.cls) {
    case Soft::Zero:
        b = {0, sign};
        break;
    case Soft::Infinite:
        b = {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7fff)};
        break;
    case Soft::NaN:
        b = {(std::uint64_t{1} << 63) | (s.sig << 11), static_cast<std::uint16_t>(sign | 0x7fff)};
        break;
    case Soft::Finite: {
        const bool subnormal = (s.sig >> 63) == 0;
        const int biased = subnormal ? 0 : s.exp + 16383;
        b = {s.sig, static_cast<std::uint16_t>(sign | biased)};
        break;
    }
    }
    return b;
}

// A soft value and the same long double, built from one encoding.
struct Pair {
    Soft soft;
    long double hard;
};

Pair pair_from(std::uint64_t sig, int biased, bool neg) {
    Soft s;
    s.neg = neg;
    if (biased == 0 && sig == 0) {
        s.cls = Soft::Zero;
    } else {
        s.cls = Soft::Finite;
        s.sig = sig;
        s.exp = biased == 0 ? kExtendedMinExp : biased - 16383;
    }
    const auto sign_exp = static_cast<std::uint16_t>((neg ? 0x8000 : 0) | biased);
    return {s, from_bits(sig, sign_exp)};
}

Pair pair_from(double d) {
    return {Soft(d), static_cast<long double>(d)};
}

class Operands {
  public:
    explicit Operands(std::uint32_t seed) : rng_(seed) {}

    Pair next() {
        switch (rng_() % 6) {
        case 0:
            return pair_from(any_double());
        case 1:
            return pair_from(static_cast<double>(std::uniform_real_distribution<>(-400, 400)(rng_)));
        case 2:
            return extended(sparse_sig(), near_exponent());
        case 3:
            return extended(rng_() | (std::uint64_t{1} << 63), near_exponent());
        case 4:
            return extended(sparse_sig(), edge_exponent());
        default:
            return pair_from(sparse_double());
        }
    }

  private:
    std::mt19937_64 rng_;

    Pair extended(std::uint64_t sig, int biased) {
        if (biased <= 0) return pair_from(sig >> (1 - biased + rng_() % 8), 0, rng_() & 1);
        return pair_from(sig, biased, rng_() & 1);
    }
    // Exponents near one another's, where additions round and cancel.
    int near_exponent() {
        return 16383 + static_cast<int>(rng_() % 140) - 70;
    }
    // The top and the bottom of the range: overflow, subnormals, underflow.
    int edge_exponent() {
        const int d = static_cast<int>(rng_() % 80);
        return rng_() & 1 ? 32766 - d : d - 10;
    }
    std::uint64_t sparse_sig() {
        std::uint64_t s = std::uint64_t{1} << 63;
        const int n = static_cast<int>(rng_() % 4);
        for (int i = 0; i < n; ++i)
            s |= std::uint64_t{1} << (rng_() % 64);
        return s;
    }
    double any_double() {
        const std::uint64_t b = rng_();
        double d;
        std::memcpy(&d, &b, sizeof d);
        return d;
    }
    double sparse_double() {
        const int e = static_cast<int>(rng_() % 2100) - 1080;
        return std::ldexp(static_cast<double>(sparse_sig() >> 11), e - 52) * (rng_() & 1 ? -1 : 1);
    }
};

std::string shown(long double v) {
    char text[80];
    std::snprintf(text, sizeof text, "%La", v);
    return text;
}

struct Operation {
    const char* name;
    Soft (*soft)(Soft, Soft);
    long double (*hard)(long double, long double);
};

// volatile: the compiler must not fold or reorder the hardware operations.
long double hadd(long double a, long double b) {
    volatile long double r = a + b;
    return r;
}
long double hsub(long double a, long double b) {
    volatile long double r = a - b;
    return r;
}
long double hmul(long double a, long double b) {
    volatile long double r = a * b;
    return r;
}
long double hdiv(long double a, long double b) {
    volatile long double r = a / b;
    return r;
}

const Operation kOperations[] = {
    {"+", [](Soft a, Soft b) { return a + b; }, hadd},
    {"-", [](Soft a, Soft b) { return a - b; }, hsub},
    {"*", [](Soft a, Soft b) { return a * b; }, hmul},
    {"/", [](Soft a, Soft b) { return a / b; }, hdiv},
};

constexpr int kRandomOperands = 1'000'000;

TEST(SoftExtended, EveryOperationGivesTheX87sBits) {
    if (!kHardware) GTEST_SKIP() << "long double is not the x87 format here";
    for (const Operation& op : kOperations) {
        Operands gen(std::hash<std::string>{}(op.name) & 0xffff);
        int failures = 0;
        for (int i = 0; i < kRandomOperands && failures < 5; ++i) {
            const Pair a = gen.next(), b = gen.next();
            const long double want = op.hard(a.hard, b.hard);
            const Soft got = op.soft(a.soft, b.soft);
            if (!(bits_of(got) == bits_of(want))) {
                ++failures;
                ADD_FAILURE() << shown(a.hard) << " " << op.name << " " << shown(b.hard)
                              << " = " << shown(want) << ", soft " << std::hex
                              << bits_of(got).sig << " " << bits_of(got).sign_exp;
            }
        }
        EXPECT_EQ(failures, 0) << op.name;
    }
}

TEST(SoftExtended, ComparisonsAndConversionsAgree) {
    if (!kHardware) GTEST_SKIP() << "long double is not the x87 format here";
    Operands gen(7);
    int failures = 0;
    for (int i = 0; i < kRandomOperands && failures < 5; ++i) {
        const Pair a = gen.next(), b = i % 7 == 0 ? a : gen.next();
        const volatile long double x = a.hard, y = b.hard;
        const bool want[] = {x < y, x > y, x <= y, x >= y, x == y, x != y};
        const bool got[] = {a.soft < b.soft,  a.soft > b.soft,  a.soft <= b.soft,
                            a.soft >= b.soft, a.soft == b.soft, a.soft != b.soft};
        const double wd = static_cast<double>(x), gd = static_cast<double>(a.soft);
        bool same = std::memcmp(&wd, &gd, sizeof wd) == 0;
        for (int k = 0; k < 6; ++k)
            same = same && want[k] == got[k];
        if (!same) {
            ++failures;
            ADD_FAILURE() << shown(a.hard) << " against " << shown(b.hard);
        }
    }
    EXPECT_EQ(failures, 0);
}

// Conversions to a double at and around halfway points, at the bottom of
// the double range (subnormal results) and past its top.
TEST(SoftExtended, RoundsToDoubleAtHalfwayPoints) {
    if (!kHardware) GTEST_SKIP() << "long double is not the x87 format here";
    const std::uint64_t tails[] = {0x400, 0x3ff, 0x401, 0xc00, 0x800, 0x7ff, 0x1, 0x0};
    const int exponents[] = {16383, 16383 - 1022, 16383 - 1023, 16383 - 1060, 16383 - 1074,
                             16383 - 1075, 16383 - 1076, 16383 + 1023, 16383 + 1024, 16383 - 1100};
    for (int biased : exponents)
        for (std::uint64_t tail : tails)
            for (std::uint64_t body : {std::uint64_t{0}, std::uint64_t{1} << 11, ~std::uint64_t{0} << 11})
                for (bool neg : {false, true}) {
                    const std::uint64_t sig = (std::uint64_t{1} << 63) | (body & ~(std::uint64_t{1} << 63)) | tail;
                    const Pair p = pair_from(sig, biased, neg);
                    const double want = static_cast<double>(p.hard), got = static_cast<double>(p.soft);
                    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                        << shown(p.hard) << ": " << want << " against " << got;
                }
}

// Sums whose exact value is halfway between two extended numbers, in both
// directions, so that ties to even are seen to go both ways.
TEST(SoftExtended, AdditionTiesGoToEven) {
    if (!kHardware) GTEST_SKIP() << "long double is not the x87 format here";
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t sig = rng() | (std::uint64_t{1} << 63);
        const Pair a = pair_from(sig, 16383, false);
        const Pair half = pair_from(std::uint64_t{1} << 63, 16383 - 64, rng() & 1);
        const long double want = hadd(a.hard, half.hard);
        EXPECT_EQ(bits_of(a.soft + half.soft), bits_of(want)) << shown(a.hard);
    }
}

TEST(SoftExtended, IntegersAreExact) {
    if (!kHardware) GTEST_SKIP() << "long double is not the x87 format here";
    const std::int64_t values[] = {0, 1, -1, 2, 180, -32768, 32767, INT64_MAX, INT64_MIN, 1 << 30};
    for (std::int64_t v : values)
        EXPECT_EQ(bits_of(Soft(v)), bits_of(static_cast<long double>(v))) << v;
    const std::uint64_t unsigned_values[] = {0, 1, UINT64_MAX, std::uint64_t{1} << 63, 12345678901234567ull};
    for (std::uint64_t v : unsigned_values)
        EXPECT_EQ(bits_of(Soft(v)), bits_of(static_cast<long double>(v))) << v;
    EXPECT_EQ(bits_of(Soft(7)), bits_of(7.0L));
}

// Of two NaNs the x87 keeps the one with the larger fraction, the positive
// one of two that differ only in sign; an invalid operation gives the
// negative quiet NaN.
TEST(SoftExtended, NaNsAreChosenAsTheX87ChoosesThem) {
    if (!kHardware) GTEST_SKIP() << "long double is not the x87 format here";
    const std::uint64_t nans[] = {0x7ff8000000000123, 0xfff8000000000456, 0x7ff8000000000456,
                                  0x7ff0000000000001, 0xfff8000000000000, 0x7ff8000000000000};
    const double others[] = {1.0, -0.0, INFINITY, -INFINITY};
    auto as_double = [](std::uint64_t b) {
        double d;
        std::memcpy(&d, &b, sizeof d);
        return d;
    };
    for (const Operation& op : kOperations) {
        for (std::uint64_t x : nans) {
            for (std::uint64_t y : nans) {
                const Pair a = pair_from(as_double(x)), b = pair_from(as_double(y));
                EXPECT_EQ(bits_of(op.soft(a.soft, b.soft)), bits_of(op.hard(a.hard, b.hard)))
                    << std::hex << x << " " << op.name << " " << y;
            }
            for (double o : others) {
                const Pair a = pair_from(as_double(x)), b = pair_from(o);
                EXPECT_EQ(bits_of(op.soft(a.soft, b.soft)), bits_of(op.hard(a.hard, b.hard)));
                EXPECT_EQ(bits_of(op.soft(b.soft, a.soft)), bits_of(op.hard(b.hard, a.hard)));
            }
        }
        for (double x : others)
            for (double y : others) {
                const Pair a = pair_from(x), b = pair_from(y);
                EXPECT_EQ(bits_of(op.soft(a.soft, b.soft)), bits_of(op.hard(a.hard, b.hard)))
                    << x << " " << op.name << " " << y;
            }
    }
}

// The type the core uses is the hardware's where it can be.
TEST(SoftExtended, TheCoreUsesTheHardwareFormatOnX86) {
#if defined(__x86_64__) && !defined(FLYWHEEL_SOFT_EXTENDED)
    EXPECT_TRUE((std::is_same_v<ext, long double>));
#else
    EXPECT_TRUE((std::is_same_v<ext, SoftExtended>));
#endif
}

} // namespace
