// SPDX-License-Identifier: MIT
// Scanning answers as the C library's scanf conversions do, but with every
// overflow defined: integers wrap to the low bits of their width, floating
// numbers beyond the range become infinities.  Each returns false when no
// value of its kind begins the answer (after leading white space).
#pragma once

#include <cstdint>

// Decimal integer, kept modulo 2^64; the caller keeps the low bits it needs.
bool scan_integer(const char* answer, std::uint64_t& value);

// Decimal floating number: sign, digits with an optional point, exponent.
bool scan_floating(const char* answer, double& value);

// Where the decimal floating number that begins `answer` (after blanks) ends,
// as the floating conversions read it; null when no number begins it.
const char* floating_number_end(const char* answer);
