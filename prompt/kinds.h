// SPDX-License-Identifier: MIT
// What each value kind is in storage, in one table: the classifier's codes
// index it, and value display and prompted entry read it.  Every kind from
// CONV_INT upward takes digit separators.
#pragma once

#include <cstdint>

#include "cf.h"

struct KindInfo {
    std::uint8_t width; // bytes of the variable; 0 for the text kind
    bool is_signed;     // integers: read back with their sign
    bool floating;      // IEEE single (width 4) or double (width 8)
    bool separators;    // value display groups its digits
};

inline constexpr KindInfo kKinds[] = {
    {1, true, false, false},  // CONV_CHAR
    {0, false, false, false}, // CONV_STRING
    {2, true, false, false},  // CONV_SHORT
    {2, false, false, false}, // CONV_USHORT
    {2, true, false, true},   // CONV_INT
    {2, false, false, true},  // CONV_UINT
    {4, true, false, true},   // CONV_LONG
    {4, false, false, true},  // CONV_ULONG
    {4, true, true, true},    // CONV_FLOAT
    {8, true, true, true},    // CONV_DOUBLE
};

// Callers widen the code with its sign: every value outside 0 to 9 is an error.
constexpr bool is_valid_kind(ConvKind kind) {
    return kind >= CONV_CHAR && kind <= CONV_DOUBLE;
}

constexpr const KindInfo& kind_info(ConvKind kind) {
    return kKinds[kind];
}
