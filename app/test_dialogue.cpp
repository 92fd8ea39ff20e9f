// The calculator's questions in-process: what each answer stores, and which
// answers are refused and asked again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "driver.h"
#include "console_capture.h"
#include "scratch_directory.h"

namespace {

void silent() {}

struct Dialogue {
    int status;
    std::string screen;
    FlywheelLayout answered;
};

Dialogue converse(const std::string& dir, const std::string& input,
                  LengthUnit unit = LengthUnit::Inch) {
    Capture cap;
    LineInput in = line_input_from_memory(input.data(), input.size());
    PromptIo io{cap.out, &in};
    const std::string report = dir + "/FLYWHEEL.OUT";
    Dialogue d{};
    DriverEnv env{&io, report.c_str(), silent, unit, &d.answered};
    d.status = run_flywheel(env);
    d.screen = cap.text();
    return d;
}

// The questions in the order asked, with the field each fills.
struct Asked {
    const char* question;
    double FlywheelLayout::*field; // null for the spoke count
};

const Asked kQuestions[] = {
    {"Number of spokes [6] ? ", nullptr},
    {"Radius on which inner holes are located [0.44 in] ? ", &FlywheelLayout::R1},
    {"Radius on which outer holes are located [1.367 in] ? ", &FlywheelLayout::R2},
    {"Diameter of inner holes [0.1875 in] ? ", &FlywheelLayout::D1},
    {"Diameter of outer holes [0.1875 in] ? ", &FlywheelLayout::D2},
    {"Offset from spoke CL to outer hole center [0 in] ? ", &FlywheelLayout::d2},
    {"Angle from spoke CL to outer hole center [0 deg] ? ", &FlywheelLayout::theta2},
};

struct AnswerCase {
    int question;
    const char* answer;
    const char* refusal; // null when the answer is taken
    double stored;       // what it stores when it is taken
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << "question " << c.question + 1 << " \"" << c.answer << "\"";
}

class Answers : public InScratchDirectory, public testing::WithParamInterface<AnswerCase> {};

constexpr const char* kNotFinite = "That value is not a finite number.";
constexpr const char* kComma = "Write decimals with a point, as in 7.5.";
constexpr const char* kOffsetTooLarge =
    "The offset must be less than the radius of the outer hole circle.";

TEST_P(Answers, StoredOrRefused) {
    const AnswerCase& c = GetParam();
    // The demonstration's answers with this one in its place; a refused
    // answer is followed by the demonstration's answer to the same question.
    const char* demo[] = {"", "", "", "", "", "", "7"};
    std::string input;
    for (int q = 0; q < 7; ++q) {
        if (q == c.question) {
            input += std::string(c.answer) + "\n";
            if (c.refusal == nullptr) continue;
        }
        input += std::string(demo[q]) + "\n";
    }
    const Dialogue d = converse(dir, input);
    const Asked& asked = kQuestions[c.question];
    if (c.refusal != nullptr) {
        EXPECT_NE(d.screen.find(std::string(asked.question) + c.refusal + "\n" + asked.question),
                  std::string::npos)
            << d.screen;
        EXPECT_EQ(d.status, 0) << d.screen;
        return;
    }
    EXPECT_EQ(d.screen.find("must"), std::string::npos) << d.screen;
    if (asked.field == nullptr)
        EXPECT_EQ(d.answered.spokes, c.stored);
    else
        EXPECT_EQ(d.answered.*asked.field, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Answers,
    testing::Values(
        AnswerCase{0, "1", "The number of spokes must be at least 2.", 0},
        AnswerCase{0, "0", "The number of spokes must be at least 2.", 0},
        AnswerCase{0, "-6", "The number of spokes must be at least 2.", 0},
        AnswerCase{0, "2", nullptr, 2},
        // A fraction is not read at the spoke count: "7/2" is 7, as before.
        AnswerCase{0, "7/2", nullptr, 7},
        AnswerCase{1, "0", "The radius of the inner hole circle must be greater than 0.", 0},
        AnswerCase{1, "-0.44", "The radius of the inner hole circle must be greater than 0.", 0},
        AnswerCase{1, "0,44", kComma, 0}, AnswerCase{1, "3/16", nullptr, 0.1875},
        AnswerCase{1, "1e999", kNotFinite, 0},
        AnswerCase{2, "0", "The radius of the outer hole circle must be greater than 0.", 0},
        AnswerCase{2, "-0", "The radius of the outer hole circle must be greater than 0.", 0},
        AnswerCase{2, "1 3/8", nullptr, 1.375}, AnswerCase{2, "1-3/8", nullptr, 1.375},
        AnswerCase{2, "  +1 3/8in", nullptr, 1.375},
        AnswerCase{3, "0", "The diameter of the inner holes must be greater than 0.", 0},
        AnswerCase{3, "3/16", nullptr, 0.1875}, AnswerCase{3, "3/16 in", nullptr, 0.1875},
        AnswerCase{3, "3/16in", nullptr, 0.1875}, AnswerCase{3, "3/0", kNotFinite, 0},
        AnswerCase{3, "0,1875", kComma, 0}, AnswerCase{3, "1/3", nullptr, 1.0 / 3.0},
        AnswerCase{4, "-1", "The diameter of the outer holes must be greater than 0.", 0},
        AnswerCase{4, "1/2/3", nullptr, 0.5}, AnswerCase{4, "1e-1,5", kComma, 0},
        AnswerCase{4, "0.25, 0.5", nullptr, 0.25},
        AnswerCase{5, "1.367", kOffsetTooLarge, 0}, AnswerCase{5, "-2", kOffsetTooLarge, 0},
        AnswerCase{5, "-1 1/2", kOffsetTooLarge, 0}, AnswerCase{5, "-1/8", nullptr, -0.125},
        // Two blanks are not a mixed number: the answer is read as 1.
        AnswerCase{5, "1  3/16", nullptr, 1.0}, AnswerCase{5, "1 -3/16", nullptr, 1.0},
        AnswerCase{6, "-1 1/2", nullptr, -1.5}, AnswerCase{6, "7 deg", nullptr, 7},
        AnswerCase{6, "15/2", nullptr, 7.5}, AnswerCase{6, "7,5", kComma, 0},
        AnswerCase{6, "7.5", nullptr, 7.5}));

using Dialogues = InScratchDirectory;

TEST_F(Dialogues, MillimetreQuestionsAndDefaults) {
    const Dialogue d = converse(dir, "\n\n\n\n\n\n7\n", LengthUnit::Millimetre);
    EXPECT_EQ(d.status, 0);
    for (const char* q : {"Radius on which inner holes are located [11.176 mm] ? ",
                          "Radius on which outer holes are located [34.7218 mm] ? ",
                          "Diameter of inner holes [4.7625 mm] ? ",
                          "Diameter of outer holes [4.7625 mm] ? ",
                          "Offset from spoke CL to outer hole center [0 mm] ? ",
                          "Angle from spoke CL to outer hole center [0 deg] ? "})
        EXPECT_NE(d.screen.find(q), std::string::npos) << q;
    EXPECT_EQ(d.answered.R1, 11.176);
    EXPECT_EQ(d.answered.R2, 34.7218);
}

} // namespace
