// What each value kind is in storage, in one table: the classifier's codes
// index it, and value display and prompted entry read it.  The codes' values
// are part of the contract: the short and long forms of an integer kind lie
// 2 below and 2 above the plain one, the double kind 1 above the float kind,
// and every kind from CONV_INT upward takes digit separators.
#pragma once

#include <cstdint>

#include "prompt/prompt.h"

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

// The steps between related codes.
inline constexpr int kShortStep = 2;       // "h": an integer kind's short form
inline constexpr int kLongStep = 2;        // "l": an integer kind's long form
inline constexpr int kDoubleStep = 1;      // "l": the float kind's double form

// Callers widen the code with its sign: every value outside 0 to 9 is an error.
inline bool is_valid_kind(ConvKind kind) {
    return kind >= CONV_CHAR && kind <= CONV_DOUBLE;
}

inline const KindInfo& kind_info(ConvKind kind) {
    return kKinds[kind];
}
