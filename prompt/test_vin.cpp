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

// One question asked with the given answer bytes.
struct Asked {
    std::string screen;
    bool ended;
};

// `input` is only pointed at, never copied, so it has to live until the call returns; a temporary
// string does. Each call builds its own LineInput, so a Ctrl-Z in one case cannot end the input of
// the next. T must be as wide as the kind the conversion names, because vin_io receives a bare
// address.
template <typename T>
Asked ask(const std::string& input, const char* label, T& var, const char* conversion,
          double default_value, const char* unit) {
    Capture cap;
    LineInput in = line_input_from_memory(input.data(), input.size());
    PromptIo io{cap.out, &in};
    vin_io(io, label, &var, conversion, default_value, unit);
    return {cap.text(), input_ended(in)};
}

struct Question {
    const char* label;
    const char* conversion;
    double default_value;
    const char* unit;
    const char* screen;
};

TEST(Questions, TheCalculatorsQuestionsReadExactly) {
    const Question questions[] = {
        {"Number of spokes", "d", 6, "", "Number of spokes [6] ? "},
        {"Radius on which inner holes are located", "lf", 0.44, "in",
         "Radius on which inner holes are located [0.44 in] ? "},
        {"Radius on which outer holes are located", "lf", 1.367, "in",
         "Radius on which outer holes are located [1.367 in] ? "},
        {"Diameter of inner holes", "lf", 0.1875, "in", "Diameter of inner holes [0.1875 in] ? "},
        {"Diameter of outer holes", "lf", 0.1875, "in", "Diameter of outer holes [0.1875 in] ? "},
        {"Offset from spoke CL to outer hole center", "lf", 0, "in",
         "Offset from spoke CL to outer hole center [0 in] ? "},
        {"Angle from spoke CL to outer hole center", "lf", 0, "deg",
         "Angle from spoke CL to outer hole center [0 deg] ? "},
    };
    for (const Question& q : questions) {
        // Two bytes, the width of the "d" kind whatever the host's own int is.
        std::int16_t i16 = 0;
        double d = -1;
        // The conversion picks the variable: "lf" stores eight bytes, which would overrun the
        // int16. The bare line break is an empty answer, so the question takes its default.
        Asked a = std::strcmp(q.conversion, "d") == 0
                      ? ask("\n", q.label, i16, q.conversion, q.default_value, q.unit)
                      : ask("\n", q.label, d, q.conversion, q.default_value, q.unit);
        EXPECT_EQ(a.screen, q.screen);
    }
}

struct Answered {
    const char* conversion;
    double default_value;
    const char* answer; // the bytes typed, line break included where there is one
    // A double holds every 8, 16 and 32 bit integer and every float exactly, so one column serves
    // all the kinds and can be compared with plain equality.
    double stored;
};

// GoogleTest finds this overload by the argument's type and names a failing case with it.
void PrintTo(const Answered& c, std::ostream* os) {
    *os << '"' << c.conversion << "\" answer \"" << c.answer << '"';
}

class Answers : public testing::TestWithParam<Answered> {};

template <typename T>
double answered_as(const Answered& c) {
    T v{};
    ask(c.answer, "Q", v, c.conversion, c.default_value, "");
    return static_cast<double>(v);
}

// Reads the variable back at the width its conversion names.
double stored_value(const Answered& c) {
    // Held as a std::string so that == compares characters, not pointers.
    const std::string conv = c.conversion;
    if (conv == "c") return answered_as<std::int8_t>(c);
    // Both kinds are signed and two bytes wide: 70000 comes back as 70000 - 65536 = 4464, and
    // 99999 as 99999 - 131072 = -31073.
    if (conv == "d" || conv == "hd") return answered_as<std::int16_t>(c);
    if (conv == "u") return answered_as<std::uint16_t>(c);
    if (conv == "ld") return answered_as<std::int32_t>(c);
    if (conv == "lu") return answered_as<std::uint32_t>(c);
    if (conv == "f" || conv == "F") return answered_as<float>(c);
    // What is left, "lf" and "le", is a double. A table row with a conversion of another width
    // needs its own line above, or its bytes would be read back as the wrong type.
    return answered_as<double>(c);
}

TEST_P(Answers, Stored) {
    const Answered& c = GetParam();
    const double got = stored_value(c);
    if (std::isnan(c.stored))
        EXPECT_TRUE(std::isnan(got));
    else
        EXPECT_EQ(got, c.stored);
}

const double kInf = INFINITY;

// An answer counts as far as it can be read: "0x10" gives the 0 before the x, "1e" gives 1, while
// "-" and "." hold no digit and leave the default. 1e39 is beyond the largest float, about 3.4e38.
// For the huge defaults, the low 16 bits of the largest 64-bit integer are all ones, which is -1,
// and those of the least are zero.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    testing::Values(
        Answered{"d", 6, "\n", 6}, Answered{"d", 6, "8\n", 8}, Answered{"d", 6, "   7\n", 7},
        Answered{"d", 6, "12abc\n", 12}, Answered{"d", 6, "7.9\n", 7}, Answered{"d", 6, "-3\n", -3},
        Answered{"d", 6, "abc\n", 6}, Answered{"d", 6, "70000\n", 4464},
        Answered{"d", 6, "99999\n", -31073}, Answered{"d", -2.7, "\n", -2},
        Answered{"u", 5, "-1\n", 65535}, Answered{"hd", 6, "30000\n", 30000},
        Answered{"d", 6, "-\n", 6}, Answered{"d", 6, "+5\n", 5}, Answered{"d", 6, "\t 9\n", 9},
        // Digits beyond any width wrap: 2^64 + 5 keeps its low bits.
        Answered{"d", 6, "18446744073709551621\n", 5}, Answered{"ld", 6, "4294967298\n", 2},
        Answered{"lu", 6, "-1\n", 4294967295.0}, Answered{"lf", 0.44, "\n", 0.44},
        Answered{"lf", 0.44, "2\n", 2.0}, Answered{"lf", 0.44, ".5\n", 0.5},
        Answered{"lf", 0.44, "1e3\n", 1000.0}, Answered{"lf", 0.44, "abc\n", 0.44},
        Answered{"lf", 0.44, "1e999\n", kInf}, Answered{"lf", 0.44, "-1e999\n", -kInf},
        Answered{"lf", 0.44, "1e-999\n", 0.0}, Answered{"lf", 0.44, "5e-324\n", 5e-324},
        Answered{"lf", 0.44, "0.5in\n", 0.5}, Answered{"lf", 0.44, "5.\n", 5.0},
        Answered{"lf", 0.44, ".\n", 0.44}, Answered{"lf", 0.44, "1e\n", 1.0},
        Answered{"lf", 0.44, "2E+2x\n", 200.0},
        // No words for infinity or not-a-number and no hexadecimal.
        Answered{"lf", 0.44, "inf\n", 0.44}, Answered{"lf", 0.44, "nan\n", 0.44},
        Answered{"lf", 0.44, "0x10\n", 0.0}, Answered{"le", 0.5, "2.5\n", 2.5},
        Answered{"f", 0.1, "\n", static_cast<double>(0.1f)}, Answered{"f", 0.1, "1e39\n", kInf},
        Answered{"f", 1e39, "\n", kInf}, Answered{"F", 0.1, "2.5\n", 2.5},
        Answered{"c", 65, "\n", 'A'}, Answered{"c", 65, " x\n", ' '},
        // Defaults no caller passes: not a number, beyond 64 bits.
        Answered{"d", NAN, "\n", 0}, Answered{"d", 1e30, "\n", -1}, Answered{"d", -1e30, "\n", 0},
        // CR LF ends a line like LF; a Ctrl-Z ends the input; so does the end.
        Answered{"lf", 0.44, "3\r\n", 3.0}, Answered{"lf", 0.44, "4", 4.0},
        Answered{"lf", 0.44, "", 0.44},
        Answered{"lf", 0.44,
                 "\x1a"
                 "5\n",
                 0.44},
        Answered{"lf", 0.44,
                 "6\x1a"
                 "5\n",
                 6.0}));

TEST(Answers, TextKindShowsAndKeepsItsText) {
    char name[40] = "old";
    // The array's address is that of its first character, so the text is passed like any other
    // variable. The text kind shows what the variable holds; the numeric default and the unit "in"
    // do not appear.
    EXPECT_EQ(ask("\n", "Name", name, "s", 0, "in").screen, "Name [old] ? ");
    EXPECT_STREQ(name, "old");
    ask("new\r\n", "Name", name, "s", 0, "");
    EXPECT_STREQ(name, "new");
    // No more than the variable's 40 bytes are written.
    char guarded[48];
    std::memset(guarded, '#', sizeof guarded);
    // The current text is shown as the default, so it must be terminated before the question is
    // asked; the fill alone has no zero byte.
    guarded[0] = '\0';
    ask(std::string(200, 'x') + "\n", "Name", guarded, "s", 0, "");
    // 39 characters and the closing zero make up the 40 bytes.
    EXPECT_EQ(std::strlen(guarded), 39u);
    for (std::size_t i = 40; i < sizeof guarded; ++i)
        EXPECT_EQ(guarded[i], '#');
}

TEST(Answers, UnusableTextReadsNothing) {
    double v = 1.5;
    Asked a = ask("7\n", "Q", v, "x", 0, "in");
    // The label and bracket are already on the screen when the conversion text proves unusable, so
    // "cf ERROR" follows them on the same line.
    EXPECT_EQ(a.screen, "Q [cf ERROR\nVIN ERROR\n");
    EXPECT_EQ(v, 1.5);
}

TEST(Answers, LongAnswerIsConsumedWhole) {
    // If the first question stopped partway through the nines, the second would read the rest of
    // them instead of the 8.
    const std::string input = std::string(200, '9') + "\n" + "8\n";
    Capture cap;
    LineInput in = line_input_from_memory(input.data(), input.size());
    PromptIo io{cap.out, &in};
    std::int16_t first = 0, second = 0;
    vin_io(io, "A", &first, "d", 6, "");
    vin_io(io, "B", &second, "d", 6, "");
    EXPECT_EQ(second, 8);
    // 10^200 - 1 modulo 2^16.
    std::uint32_t r = 0;
    // Reducing at every step leaves the remainder unchanged and keeps r * 10 + 9 at 655359 or
    // less, well inside 32 bits. As 10^200 is a multiple of 2^16, r ends as 65535.
    for (int i = 0; i < 200; ++i)
        r = (r * 10 + 9) % 65536;
    // The stored bits are -1 as a signed value, so they are compared unsigned.
    EXPECT_EQ(static_cast<std::uint16_t>(first), r);
    EXPECT_EQ(cap.text(), "A [6] ? B [6] ? ");
}

TEST(Answers, EndedInputStaysEnded) {
    // The literal is split because a hexadecimal escape takes every hex digit after it: "\x1a2"
    // would be one escape, not Ctrl-Z and a 2.
    const std::string input = "1\n\x1a"
                              "2\n3\n";
    LineInput in = line_input_from_memory(input.data(), input.size());
    Capture cap;
    PromptIo io{cap.out, &in};
    double a = 0, b = 0, c = 0;
    vin_io(io, "A", &a, "lf", 9, "");
    // Checked before the second question: the first answer ended at its line break, so the Ctrl-Z
    // has not been read yet.
    EXPECT_FALSE(input_ended(in));
    vin_io(io, "B", &b, "lf", 9, "");
    vin_io(io, "C", &c, "lf", 9, "");
    EXPECT_EQ(a, 1);
    // The Ctrl-Z comes before any text, so B takes its default, and C does too although "2" and
    // "3" still follow in memory.
    EXPECT_EQ(b, 9);
    EXPECT_EQ(c, 9);
    EXPECT_TRUE(input_ended(in));
}

TEST(Answers, LineBreakInTheConversionTextEndsTheDefaultsLine) {
    double v = 0;
    // The conversion's line break is rendered with the number, ahead of the blank and the unit.
    EXPECT_EQ(ask("\n", "Q", v, "lf\n", 0.44, "in").screen, "Q [0.44\n in] ? ");
}

} // namespace
