// SPDX-License-Identifier: MIT
// cf, vpr and vin as the calculator calls them: on the process's own
// standard output and input, here a real pipe each.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cf.h"
#include "line_input.h"
#include "vin.h"
#include "vpr.h"

namespace {

// Runs `body` in a child whose standard input is `input` through a pipe and
// whose standard output is collected through another; returns that output.
template <typename Body>
std::string through_pipes(const std::string& input, Body body) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(in[0]);
    close(out[1]);
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        return "write failed";
    close(in[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

TEST(StandardStreams, ClassifierReportsOnStandardOutput) {
    EXPECT_EQ(through_pipes("", [] {
                  if (cf("lf") != CONV_DOUBLE || cf("x") != CONV_ERROR) std::puts("wrong kind");
              }),
              "cf ERROR\n");
}

TEST(StandardStreams, DisplayWritesToStandardOutput) {
    EXPECT_EQ(through_pipes("", [] {
                  const std::int16_t spokes = 30000;
                  vpr("Number of spokes", &spokes, "d");
              }),
              "Number of spokes = 30,000");
}

// The answer comes from standard input; what was stored is shown after it.
TEST(StandardStreams, QuestionReadsStandardInput) {
    EXPECT_EQ(through_pipes("2.5\r\n", [] {
                  double r = 0;
                  vin("Radius", &r, "lf", 0.44, "in");
                  std::printf("|%g", r);
              }),
              "Radius [0.44 in] ? |2.5");
}

} // namespace
