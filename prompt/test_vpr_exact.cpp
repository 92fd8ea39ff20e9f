// SPDX-License-Identifier: MIT
// The value display against a reference that does its decimal arithmetic
// with MPFR: the engineering mantissa the value times a power of ten rounded
// once, every decimal rendering and every reading back of one exactly
// rounded, for the million samples every build shows.  The reference's
// digest of those displays is the one the other builds are held to.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "console_capture.h"
#include "display_sample.h"
#include "vpr.h"

namespace {

// Enough bits for 10^n exactly, |n| up to 340, and for a double times it.
constexpr mpfr_prec_t kWide = 1300;
constexpr double kReproduced = 1e-9;
constexpr int kMostDecimalsTried = 9;

std::string mpfr_text(double v, int precision, char letter) {
    mpfr_t m;
    mpfr_init2(m, 53);
    mpfr_set_d(m, v, MPFR_RNDN);
    const std::string format = std::string("%.*R") + letter;
    char* text = nullptr;
    mpfr_asprintf(&text, format.c_str(), precision, m);
    std::string out = text;
    mpfr_free_str(text);
    mpfr_clear(m);
    return out;
}

// A decimal text read into a double, rounded once: in the double's exponent
// range, so that it rounds into a subnormal as strtod does.
double mpfr_read(const std::string& text) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t m;
    mpfr_init2(m, 53);
    const int t = mpfr_strtofr(m, text.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(m, t, MPFR_RNDN);
    const double v = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return v;
}

// A double to a float as IEEE converts it, an infinity beyond the range.
double as_float(double v) {
    if (std::fabs(v) > FLT_MAX) return std::copysign(INFINITY, v);
    return static_cast<double>(static_cast<float>(v));
}

// The least decimals (0 to 9, else 10) whose rendering reads back within
// 1e-9 of the value; a float's reading is taken to a float through a double.
int least_decimals(double v, char letter, bool is_float) {
    for (int i = 0; i <= kMostDecimalsTried; ++i) {
        const double back = mpfr_read(mpfr_text(v, i, letter));
        const double diff = is_float ? std::fabs(as_float(back) - v) : std::fabs(v - back);
        if (diff < kReproduced) return i;
    }
    return kMostDecimalsTried + 1;
}

// floor(log10 |v|), exactly: the logarithm of a double is a whole number or
// far from one.
long decimal_exponent(double v) {
    mpfr_t m;
    mpfr_init2(m, 200);
    mpfr_set_d(m, std::fabs(v), MPFR_RNDN);
    mpfr_log10(m, m, MPFR_RNDD);
    mpfr_floor(m, m);
    const long e = mpfr_get_si(m, MPFR_RNDN);
    mpfr_clear(m);
    return e;
}

// |v| * 10^-shift rounded once to `bits`.
double scaled(double v, long shift, mpfr_prec_t bits) {
    mpfr_t x, ten, r;
    mpfr_inits2(kWide, x, ten, nullptr);
    mpfr_init2(r, bits);
    mpfr_set_d(x, std::fabs(v), MPFR_RNDN);
    mpfr_ui_pow_ui(ten, 10, static_cast<unsigned long>(std::labs(shift)), MPFR_RNDN);
    if (shift <= 0)
        mpfr_mul(r, x, ten, MPFR_RNDN);
    else
        mpfr_div(r, x, ten, MPFR_RNDN);
    const double out = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(x, ten, r, nullptr);
    return out;
}

long floor_div3(long a) {
    return a >= 0 ? a / 3 : -((-a + 2) / 3);
}

// The engineering form: the largest multiple of 3 not above the decimal
// exponent, or the next one where the value rounds to that power of ten.
std::string engineering(double v, bool is_float, const std::string& tail) {
    long e = 0;
    double m = 0.0;
    if (v != 0.0) {
        const long x = decimal_exponent(v);
        e = 3 * floor_div3(x);
        if ((x + 1) % 3 == 0 && scaled(v, x + 1, 53) >= 1.0) e = x + 1;
        m = scaled(v, e, is_float ? 24 : 53);
    }
    m = std::copysign(m, v);
    std::string out = mpfr_text(m, least_decimals(m, 'f', is_float), 'f');
    out += " E";
    out += std::to_string(e);
    return out + tail;
}

// Digit separators: a "," between groups of three digits left of the point.
std::string grouped(const std::string& text) {
    const std::size_t dot = text.find('.');
    const std::size_t end = dot == std::string::npos ? text.size() : dot;
    const std::size_t first = text[0] == '-' ? 1 : 0;
    std::string out = text.substr(0, first);
    for (std::size_t i = first; i < end; ++i) {
        if (i > first && (end - i) % 3 == 0) out += ',';
        out += text[i];
    }
    return out + text.substr(end);
}

// A conversion of the samples, taken apart: its letter, its fixed
// precision (or none: the least decimals) and what follows the letter.
struct Form {
    char letter;
    int precision;
    std::string tail;
};

Form form_of(const char* conversion) {
    if (std::strcmp(conversion, "%.4lg") == 0) return {'g', 4, ""};
    if (std::strcmp(conversion, "%e") == 0) return {'e', 6, ""};
    const char* letter = std::strpbrk(conversion, "efg");
    return {*letter, -1, letter + 1};
}

std::string reference(const DisplaySample& s) {
    const Form f = form_of(s.conversion);
    const int precision = f.precision >= 0 ? f.precision : least_decimals(s.value, f.letter, s.is_float);
    const std::string text = mpfr_text(s.value, precision, f.letter) + f.tail;
    if (text.find_first_of("eE") != std::string::npos) return engineering(s.value, s.is_float, f.tail);
    return grouped(text);
}

std::string shown(const DisplaySample& s) {
    Capture cap;
    const float f = static_cast<float>(s.value);
    vpr_to(cap.out, "", s.is_float ? static_cast<const void*>(&f) : &s.value, s.conversion);
    return cap.text();
}

TEST(ExactDisplay, MillionSamplesAsTheExactReferenceShowsThem) {
    SampleRandom r{kDisplaySeed};
    std::uint64_t digest = kDigestStart;
    long wrong = 0;
    for (std::int64_t i = 0; i < kDisplaySamples; ++i) {
        const DisplaySample s = display_sample(r, i);
        const std::string want = reference(s);
        digest_bytes(digest, want + '\n');
        const std::string got = shown(s);
        if (got != want && ++wrong <= 10)
            ADD_FAILURE() << std::hexfloat << s.value << std::defaultfloat << " (" << s.value
                          << ") with \"" << s.conversion << "\": " << got << ", not " << want;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(digest, kDisplayDigest) << std::hex << "the reference's digest is 0x" << digest;
}

// The reference itself on the display's own table, where the answers are
// known: it must agree with them before its digest may stand for the rest.
TEST(ExactDisplay, ReferenceShowsTheKnownCases) {
    const struct {
        double value;
        const char* conversion;
        bool is_float;
        const char* output;
    } cases[] = {
        {1234567.891, "lf", false, "1,234,567.891"}, {12000.0, "le", false, "12 E3"},
        {12345.678, "le", false, "12.345678 E3"},    {0.000123, "le", false, "123 E-6"},
        {-0.0025, "le", false, "-2.5 E-3"},          {0.5, "le", false, "500 E-3"},
        {5000000.0, "lg", false, "5 E6"},            {12345.0, "%e", true, "12.345 E3"},
        {5e-324, "le", false, "4.940656458 E-324"},  {1.5e-310, "le", false, "150 E-312"},
        {1e-6, "le", false, "1 E-6"},                {7.0, "le deg", false, "7 E0 deg"},
        {0.0, "le", false, "0 E0"},                  {-1234.5, "lf", false, "-1,234.5"},
    };
    for (const auto& c : cases) {
        const DisplaySample s{c.value, c.conversion, c.is_float};
        EXPECT_EQ(reference(s), c.output) << c.value << " " << c.conversion;
        EXPECT_EQ(shown(s), c.output) << c.value << " " << c.conversion;
    }
}

} // namespace
