// SPDX-License-Identifier: MIT
// Test helper: a memory stream standing in for the console's output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

struct Capture {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);

    std::string text() {
        std::fflush(out);
        return std::string(data, size);
    }
    ~Capture() {
        std::fclose(out);
        std::free(data);
    }
};
