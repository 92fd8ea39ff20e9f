// SPDX-License-Identifier: MIT
// Test helper: runs a report writer into memory and returns the bytes as a
// report file holds them.
#pragma once

#include <string>

#include "layout/record.h"
#include "layout/report_writer.h"
#include "layout/solution.h"
#include "layout/units.h"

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

// A whole report, as flywheel writes it, for the given inputs.
inline std::string report_for(const FlywheelLayout& inputs, LengthUnit unit = LengthUnit::Inch) {
    return capture_report(
        [&](ReportSink& out) { write_report(out, solve_layout(inputs, unit), unit); });
}
