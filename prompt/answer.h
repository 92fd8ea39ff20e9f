// Reading and scanning one answer line.
#pragma once

#include <cstdint>
#include <string>

#include "prompt/prompt.h"

// Reads one line into `answer` (without its line break, cut at a zero byte).
// False when the input had ended and nothing was left: the answer is empty.
bool read_answer(LineInput& in, std::string& answer);

// The scanf-like readings of an answer.  Each returns false when no value of
// its kind begins the answer (after leading white space).
// Decimal integer, kept modulo 2^64; the caller keeps the low bits it needs.
bool scan_integer(const char* answer, std::uint64_t& value);
// Decimal floating number: sign, digits with an optional point, exponent.
bool scan_floating(const char* answer, double& value);
