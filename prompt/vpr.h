// SPDX-License-Identifier: MIT
// Value display: a value of any of the ten kinds as the questions show their
// defaults, described by a printf-like conversion text.
#pragma once

#include <cstdint>
#include <cstdio>

// Shows a value: "label = value", or just the value for an empty label.
void vpr(const char* label, const void* value_pointer, const char* conversion_text);
void vpr_to(std::FILE* out, const char* label, const void* value_pointer,
            const char* conversion_text);

// The least number of decimals (0 to 9, else 10) that reproduces the value.
std::int16_t vprec(const void* value_pointer, const char* conversion_text);
