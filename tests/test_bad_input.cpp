// SPDX-License-Identifier: MIT
// Whatever arrives on standard input, the calculator ends by itself, with a
// complete report (status 0, or 3 when the layout check warns) or with the
// ended-input message (status 2).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

const std::string kEndedMessage =
    "\nNo more input: the outer hole offset or its angle was never given.\n";
const std::string kBanner = "\r\n***** NEAREST INTEGRAL ANGLE SOLUTION *****\r\n\r\n";

class BadInput : public InScratchDirectory {
  protected:
    // Runs the input and checks that the run ended as it may; returns the report.
    std::string run_and_check(const std::string& input, const std::string& what) {
        ProgramRun r = run_program(dir, input, {}, 10);
        const std::string report = read_file(report_path());
        if (r.status == 0 || r.status == 3) {
            EXPECT_NE(report.find(kBanner), std::string::npos) << what;
            EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n") << what;
            EXPECT_NE(r.output.find("Your data is on: FLYWHEEL.OUT\n"), std::string::npos) << what;
        } else {
            EXPECT_EQ(r.status, 2) << what << "\n" << r.output;
            EXPECT_EQ(r.output.substr(r.output.size() - kEndedMessage.size()), kEndedMessage)
                << what;
        }
        return report;
    }
};

const std::string kAnswers = "6\r\n0.44\r\n1.367\n0.1875\n0.1875\n0\n7\n";

TEST_F(BadInput, InputCutOffAnywhere) {
    for (std::size_t cut = 0; cut <= kAnswers.size(); ++cut)
        run_and_check(kAnswers.substr(0, cut), "cut at " + std::to_string(cut));
}

TEST_F(BadInput, CtrlZAnywhere) {
    for (std::size_t at = 0; at <= kAnswers.size(); ++at) {
        std::string input = kAnswers;
        input.insert(at, 1, '\x1a');
        run_and_check(input, "Ctrl-Z at " + std::to_string(at));
    }
}

// Every number in a complete report is finite, or the section that holds
// one says so first.
void expect_finite(const std::string& report, const std::string& what) {
    const bool named =
        report.find("WARNING: The solution holds values that are not finite numbers.") !=
        std::string::npos;
    for (const char* word : {"nan", "inf", "NAN", "INF"})
        EXPECT_TRUE(named || report.find(word) == std::string::npos) << what;
}

TEST_F(BadInput, HostileAnswersAtEveryQuestion) {
    const std::vector<std::string> hostile = {
        std::string(100000, '7'),
        std::string(100000, ' ') + "5",
        std::string("1\0"
                    "2",
                    3),
        std::string("\0\0\0", 3),
        "\xff\xfe\xc3\x28\xe2\x82",
        "3\r4\r",
        "\r",
        "1" + std::string(3000, '0'),
        "0." + std::string(3000, '0') + "1",
        std::string(3000, '9'),
        "1e999",
        "-1e999",
        "-0",
        "nan",
        "inf",
        "0x10",
        "1e300",
    };
    const std::vector<std::string> answers = {"6", "0.44", "1.367", "0.1875", "0.1875", "0", "7"};
    for (std::size_t h = 0; h < hostile.size(); ++h) {
        for (std::size_t q = 0; q < answers.size(); ++q) {
            // The hostile answer at question q, the ordinary answers around it,
            // and the rest again in case it was refused.
            std::string input;
            for (std::size_t i = 0; i < answers.size(); ++i)
                input += (i == q ? hostile[h] : answers[i]) + "\n";
            for (std::size_t i = q; i < answers.size(); ++i)
                input += answers[i] + "\n";
            const std::string what =
                "hostile " + std::to_string(h) + " at question " + std::to_string(q + 1);
            expect_finite(run_and_check(input, what), what);
        }
    }
}

} // namespace
