// Test helper: runs a report writer into memory and returns the bytes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text_file.h"

template <typename Writer>
std::string capture_report(Writer write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    TextFile report = text_attach(memory);
    write(report);
    text_close(report);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

// The text with every "\n" written as the report stores it.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
