// Reading answers a line at a time, as a DOS text stream reads: CR LF and LF
// end a line alike, and a Ctrl-Z ends the input for good.  Either a stream or
// a block of memory (for tests and fuzzing) is read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct LineInput {
    std::FILE* file;  // read when `data` is null
    const char* data; // in-memory input
    std::size_t size;
    std::size_t pos;
    bool ended; // the input has ended; every later read finds the end
};

LineInput line_input_from_file(std::FILE* file);
LineInput line_input_from_memory(const char* data, std::size_t size);

// True once the input has ended.
bool input_ended(const LineInput& in);

// Reads one line into `answer` (without its line break, cut at a zero byte).
// False when the input had ended and nothing was left: the answer is empty.
bool read_answer(LineInput& in, std::string& answer);
