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

struct ProgramRun {
    int status;         // exit status; 128 + signal when killed; -1 on a timeout
    std::string output; // standard output and standard error together
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh empty directory under the system's temporary directory.
inline std::string fresh_directory() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base != nullptr ? base : "/tmp") + "/flywheel-test-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}

// A test that runs the program in a fresh directory, removed afterwards
// with the report in it.
class InScratchDirectory : public testing::Test {
  protected:
    void SetUp() override {
        dir = fresh_directory();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        unlink(report_path().c_str());
        rmdir(report_path().c_str());
        rmdir(dir.c_str());
    }
    std::string report_path() const { return dir + "/FLYWHEEL.OUT"; }
    std::string dir;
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
