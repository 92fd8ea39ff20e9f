// Test helper: runs a report writer into memory and returns the bytes as a
// report file holds them.
#pragma once

#include <string>

#include "layout/flywheel.h"

// The text with every "\n" written as the report stores it.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline void append_to_string(void* text, const char* bytes, std::size_t length) {
    static_cast<std::string*>(text)->append(bytes, length);
}

template <typename Writer>
std::string capture_report(Writer write) {
    std::string text;
    ReportSink sink{&text, append_to_string};
    write(sink);
    return crlf(text);
}
