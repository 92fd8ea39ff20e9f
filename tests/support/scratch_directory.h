// SPDX-License-Identifier: MIT
// Test helper: a fresh scratch directory for each test, and whole files.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

