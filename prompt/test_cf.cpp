// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "console_capture.h"
#include "cf.h"
#include "line_input.h"
#include "vin.h"
#include "vpr.h"

namespace {

struct CfCase {
    const char* text;
    int kind;
};

void PrintTo(const CfCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class Classifier : public testing::TestWithParam<CfCase> {};

TEST_P(Classifier, KindAndMessage) {
    const CfCase& c = GetParam();
    Capture cap;
    EXPECT_EQ(cf_to(cap.out, c.text), c.kind);
    EXPECT_EQ(cap.text(), c.kind == CONV_ERROR ? "cf ERROR\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Classifier,
    testing::Values(
        // The calculator's own two texts.
        CfCase{"d", CONV_INT}, CfCase{"lf", CONV_DOUBLE},
        // Formatting around the letters plays no part.
        CfCase{"%5.2lf\n", CONV_DOUBLE},
        // "c" anywhere wins, tails included.
        CfCase{"sc", CONV_CHAR}, CfCase{"lf sec", CONV_CHAR}, CfCase{"ls", CONV_STRING},
        CfCase{"du", CONV_UINT}, CfCase{"ud", CONV_UINT}, CfCase{"uf", CONV_FLOAT},
        CfCase{"Lf", CONV_DOUBLE}, CfCase{"Ld", CONV_LONG}, CfCase{"hld", CONV_INT},
        CfCase{"hlu", CONV_UINT}, CfCase{"i", CONV_INT}, CfCase{"hd", CONV_SHORT},
        CfCase{"hu", CONV_USHORT}, CfCase{"lu", CONV_ULONG}, CfCase{"e", CONV_FLOAT},
        CfCase{"G", CONV_FLOAT}, CfCase{"F", CONV_FLOAT},
        // "h" with a floating letter is ignored: a float is never read as an integer.
        CfCase{"hf", CONV_FLOAT}, CfCase{"hlf", CONV_DOUBLE}, CfCase{"hLe", CONV_DOUBLE},
        // No type letter: unusable.
        CfCase{"", CONV_ERROR}, CfCase{"h", CONV_ERROR}, CfCase{"l", CONV_ERROR},
        CfCase{"L", CONV_ERROR}, CfCase{"hl", CONV_ERROR}, CfCase{"x", CONV_ERROR},
        CfCase{"%08X", CONV_ERROR}, CfCase{"D", CONV_ERROR}, CfCase{"ISCUH", CONV_ERROR}));

TEST(Classifier, EveryCallReportsAnUnusableTextAgain) {
    Capture cap;
    cf_to(cap.out, "x");
    cf_to(cap.out, "x");
    EXPECT_EQ(cap.text(), "cf ERROR\ncf ERROR\n");
}

} // namespace
