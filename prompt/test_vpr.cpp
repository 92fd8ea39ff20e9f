// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "console_capture.h"
#include "cf.h"
#include "line_input.h"
#include "vin.h"
#include "vpr.h"

namespace {

// The variable's real type, given apart from the conversion because the display sees only an
// address and trusts the text for the width. A row's two columns must therefore agree: "d" goes
// with I16, "ld" with I32.
enum class Type { I8, I16, U16, I32, U32, F32, F64, Text };

struct Shown {
    const char* label;
    Type type;
    // Not used for Type::Text, whose text is fixed in show().
    double value;
    const char* conversion;
    const char* output;
};

void PrintTo(const Shown& c, std::ostream* os) {
    *os << c.value << " with \"" << c.conversion << '"';
}

// Shows the value held at the width its type names.
std::string show(const Shown& c) {
    Capture cap;
    std::int8_t i8 = static_cast<std::int8_t>(c.value);
    std::int16_t i16 = static_cast<std::int16_t>(c.value);
    std::uint16_t u16 = static_cast<std::uint16_t>(c.value);
    std::int32_t i32 = static_cast<std::int32_t>(c.value);
    std::uint32_t u32 = static_cast<std::uint32_t>(c.value);
    float f32 = static_cast<float>(c.value);
    double f64 = c.value;
    // Points at one of the locals above, which stay alive until vpr_to has read through it.
    const void* p = nullptr;
    switch (c.type) {
    case Type::I8:
        p = &i8;
        break;
    case Type::I16:
        p = &i16;
        break;
    case Type::U16:
        p = &u16;
        break;
    case Type::I32:
        p = &i32;
        break;
    case Type::U32:
        p = &u32;
        break;
    case Type::F32:
        p = &f32;
        break;
    case Type::F64:
        p = &f64;
        break;
    case Type::Text:
        // For text the value pointer is the address of the characters themselves, not of a pointer
        // to them.
        p = "old text";
        break;
    }
    vpr_to(cap.out, c.label, p, c.conversion);
    return cap.text();
}

class Display : public testing::TestWithParam<Shown> {};

TEST_P(Display, Output) {
    EXPECT_EQ(show(GetParam()), GetParam().output);
}

// Widened to a double, 0.1f is about 0.10000000149. Eight decimals miss it by 1.49e-9 and nine by
// 0.49e-9, so "lf" shows 0.100000001, while the same value held in a float shows 0.1.
const double kFloatTenth = static_cast<double>(0.1f);

// "hd" and "d" are both two bytes, but only "d" groups its digits. Width is applied before
// grouping: "10d" pads 1234 to ten characters and the comma makes eleven. An "e" in the rendered
// text brings the engineering form, even one from a tail such as " deg", so 7 becomes "7 E0 deg".
// Its exponent is a multiple of three: 1.5e-310 has exponent -310, and the next multiple down is
// -312, hence "150 E-312".
INSTANTIATE_TEST_SUITE_P(
    Values, Display,
    testing::Values(
        Shown{"Number of spokes", Type::I16, 6, "d", "Number of spokes = 6"},
        Shown{"", Type::F64, 0.44, "lf", "0.44"}, Shown{"", Type::F64, 1.367, "lf", "1.367"},
        Shown{"", Type::F64, 0.1875, "lf", "0.1875"}, Shown{"", Type::F64, 0.0, "lf", "0"},
        Shown{"", Type::F64, 100.0, "lf", "100"},
        Shown{"", Type::F64, 2.0 / 3.0, "lf", "0.666666667"},
        Shown{"", Type::F64, 1234567.891, "lf", "1,234,567.891"},
        Shown{"", Type::F64, -1234.5, "lf", "-1,234.5"},
        Shown{"", Type::F64, 123456789.0, "lf", "123,456,789"},
        Shown{"", Type::I16, -1234, "d", "-1,234"}, Shown{"", Type::I16, -123, "d", "-123"},
        Shown{"", Type::I16, 30000, "d", "30,000"}, Shown{"", Type::I16, 30000, "hd", "30000"},
        Shown{"", Type::I32, 1234567, "ld", "1,234,567"},
        Shown{"", Type::U32, 4294967295.0, "lu", "4,294,967,295"},
        Shown{"", Type::I16, 1234, "10d", "      1,234"},
        Shown{"", Type::F64, 3.14159, "%8.3lf", "   3.142"},
        Shown{"", Type::F64, 1234567.5, "%.2lf", "1,234,567.50"},
        Shown{"", Type::F64, 12345.0, "lg", "12,345"}, Shown{"", Type::F64, 0.44, "lg", "0.44"},
        Shown{"", Type::F64, 12000.0, "le", "12 E3"},
        Shown{"", Type::F64, 12345.678, "le", "12.345678 E3"},
        Shown{"", Type::F64, 0.000123, "le", "123 E-6"},
        Shown{"", Type::F64, -0.0025, "le", "-2.5 E-3"}, Shown{"", Type::F64, 0.5, "le", "500 E-3"},
        Shown{"", Type::F64, 1.5, "le", "1.5 E0"}, Shown{"", Type::F64, 5000000.0, "lg", "5 E6"},
        // "%e" names a float; held in one, 12345 shows with the float's own decimals.
        Shown{"", Type::F32, 12345.0, "%e", "12.345 E3"}, Shown{"", Type::F32, 0.1, "f", "0.1"},
        Shown{"", Type::F64, kFloatTenth, "lf", "0.100000001"},
        Shown{"", Type::F64, 0.44, "\nlf", "0.44\n"}, Shown{"", Type::F64, 0.44, "lf\n", "0.44\n"},
        Shown{"", Type::F64, 12000.0, "le\n", "12 E3\n"},
        Shown{"Angle", Type::F64, 7.0, "lf deg", "Angle = 7 E0 deg"},
        // The tail is part of the rendered text: the separators count from its
        // last ".".  Pinned as the display has always shown it.
        Shown{"", Type::F64, 1234.5, "lf in.", "123,4.5, in."},
        Shown{"", Type::I8, 'A', "c", "A"}, Shown{"", Type::Text, 0, "s", "old text"},
        // A zero in the engineering form, infinities and not-a-number.
        Shown{"", Type::F64, 0.0, "le", "0 E0"}, Shown{"", Type::F64, 0.0, "lf deg", "0 E0 deg"},
        Shown{"", Type::F64, INFINITY, "le", "inf"},
        Shown{"", Type::F64, -INFINITY, "lf deg", "-inf deg"},
        Shown{"", Type::F64, NAN, "lf", "nan"},
        // Below the normal doubles the scale would overflow; the mantissa stays right.
        Shown{"", Type::F64, 5e-324, "le", "4.940656458 E-324"},
        Shown{"", Type::F64, 1.5e-310, "le", "150 E-312"},
        // More directives than values are written as they stand.
        Shown{"", Type::I16, 42, "%d %d %n %s", "42 %d %n %s"},
        Shown{"", Type::I8, 'A', "%sc", "Ac"}));

TEST(Display, LongRenderingsAreWrittenWholeWithSeparators) {
    Capture cap;
    double v = 1e300;
    vpr_to(cap.out, "", &v, "lf");
    char digits[400];
    // With no decimals, snprintf writes out the whole number, 301 digits, which the 400 bytes hold
    // along with the closing zero.
    std::snprintf(digits, sizeof digits, "%.0f", v);
    std::string grouped;
    const std::size_t n = std::strlen(digits);
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three.
        // Of 301 digits the first stands alone, and the first comma comes with 300 left.
        if (i > 0 && (n - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    EXPECT_EQ(cap.text(), grouped);
    // The 300 digits after the first make 100 groups, each with a comma before it.
    EXPECT_EQ(grouped.size(), 301u + 100u);
}

TEST(Display, UnusableTextWritesBothErrorLines) {
    Capture cap;
    double v = 1.0;
    vpr_to(cap.out, "Label", &v, "x");
    // The classifier reports first, then the display; neither the label nor the value is written.
    EXPECT_EQ(cap.text(), "cf ERROR\nvpr ERROR\n");
}

// 1e-10 needs no decimals because 0 is already close enough. With "lg" the count is of significant
// digits, so 123456789 takes nine, and 123456789.123 would need twelve and gets 10, the result for
// none found. Not-a-number is never reproduced and gets 10 too.
TEST(Decimals, LeastThatReproduces) {
    const struct {
        double value;
        const char* conversion;
        int decimals;
    } cases[] = {
        {0.44, "lf", 2},      {1.367, "lf", 3},       {100.0, "lf", 0},
        {2.0 / 3.0, "lf", 9}, {1e-10, "lf", 0},       {12345.678, "le", 7},
        {NAN, "lf", 10},      {123456789.0, "lg", 9}, {123456789.123, "lg", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vprec(&c.value, c.conversion), c.decimals) << c.value << " " << c.conversion;
    float tenth = 0.1f;
    // One decimal is enough because the reading is compared as a float; compared as a double, 0.1
    // would miss the stored value by 1.49e-9.
    EXPECT_EQ(vprec(&tenth, "f"), 1);
}

} // namespace
