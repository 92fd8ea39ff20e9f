// SPDX-License-Identifier: MIT
// Test helper: runs the built calculator in a directory of its own, with the
// given bytes as its standard input, and collects what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_directory.h"

struct ProgramRun {
    int status;         // exit status; 128 + signal when killed; -1 on a timeout
    std::string output; // standard output and standard error together
};

inline ProgramRun run_program(const std::string& dir, const std::string& input,
                              const std::vector<std::string>& args = {}, int timeout_s = 20) {
    const std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout";
    write_file(in_path, input);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv;
        std::string exe = FLYWHEEL_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        unsetenv("NO_COLOR");
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            unlink(in_path.c_str());
            return {-1, read_file(out_path)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ProgramRun r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                 read_file(out_path)};
    unlink(in_path.c_str());
    unlink(out_path.c_str());
    return r;
}
