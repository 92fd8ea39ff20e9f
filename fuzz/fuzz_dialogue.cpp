// SPDX-License-Identifier: MIT
// Any bytes as the answers to the whole dialogue: the run must end by itself,
// with a complete report, the warning status or the ended-input status, and
// leave nothing in its directory but the report.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/driver.h"
#include "fuzz_input.h"

namespace {

void silent() {}

// The directory holds the report at most: no temporary file is left behind.
bool only_the_report(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return false;
    bool only = true;
    while (dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (std::strcmp(n, ".") != 0 && std::strcmp(n, "..") != 0 &&
            std::strcmp(n, "FLYWHEEL.OUT") != 0)
            only = false;
    }
    closedir(d);
    return only;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = "/tmp/fuzz-dialogue-" + std::to_string(getpid());
    static const std::string report = dir + "/FLYWHEEL.OUT";
    static const bool made = mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
    if (!made) __builtin_trap();
    LineInput answers = line_input_from_memory(reinterpret_cast<const char*>(data), size);
    PromptIo io{null_output(), &answers};
    DriverEnv env{&io, report.c_str(), silent};
    const int status = run_flywheel(env);
    if (status != kRunComplete && status != kLayoutWarning && status != kInputEnded)
        __builtin_trap();
    if (!only_the_report(dir)) __builtin_trap();
    return 0;
}
