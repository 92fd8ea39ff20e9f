// SPDX-License-Identifier: MIT
// The conversion classifier: the kind of value a printf-like conversion
// text describes.  Every test asks only whether a letter occurs anywhere in
// the text: flags, width, precision, the "%" and a trailing line break play
// no part, and neither does the order of the letters.
//
// The kinds have fixed widths whatever the host's own types are: character 8
// bits, short and int 16, long 32, float and double IEEE single and double.
#pragma once

#include <cstdint>
#include <cstdio>

using ConvKind = std::int8_t;

inline constexpr ConvKind CONV_ERROR = -1;
inline constexpr ConvKind CONV_CHAR = 0;
inline constexpr ConvKind CONV_STRING = 1;
inline constexpr ConvKind CONV_SHORT = 2;
inline constexpr ConvKind CONV_USHORT = 3;
inline constexpr ConvKind CONV_INT = 4;
inline constexpr ConvKind CONV_UINT = 5;
inline constexpr ConvKind CONV_LONG = 6;
inline constexpr ConvKind CONV_ULONG = 7;
inline constexpr ConvKind CONV_FLOAT = 8;
inline constexpr ConvKind CONV_DOUBLE = 9;

// The six floating letters, in both cases.
inline constexpr const char* kFloatingLetters = "eEfFgG";

// The steps between related codes: the short and long forms of an integer
// kind lie 2 below and 2 above the plain one, the double kind 1 above the
// float kind.
inline constexpr int kShortStep = 2;
inline constexpr int kLongStep = 2;
inline constexpr int kDoubleStep = 1;

constexpr bool holds_letter(const char* text, char letter) {
    for (; *text != '\0'; ++text)
        if (*text == letter) return true;
    return false;
}

constexpr bool holds_any_letter(const char* text, const char* letters) {
    for (; *letters != '\0'; ++letters)
        if (holds_letter(text, *letters)) return true;
    return false;
}

// The kind of a conversion text, without the error message.  Usable at
// compile time, so that a conversion text written in the code can be
// checked against the type of the variable it is for.
constexpr ConvKind classify(const char* text) {
    if (holds_letter(text, 'c')) return CONV_CHAR;
    if (holds_letter(text, 's')) return CONV_STRING;
    ConvKind kind = CONV_ERROR;
    if (holds_any_letter(text, "di")) kind = CONV_INT;
    if (holds_letter(text, 'u')) kind = CONV_UINT;
    const bool floating = holds_any_letter(text, kFloatingLetters);
    if (floating) kind = CONV_FLOAT;
    if (kind == CONV_ERROR) return CONV_ERROR;
    // "h" makes an integer short.  With a floating letter it is ignored, so
    // that no text can have a float read as an integer.
    if (holds_letter(text, 'h') && !floating) kind = static_cast<ConvKind>(kind - kShortStep);
    if (holds_any_letter(text, "lL"))
        kind = static_cast<ConvKind>(kind + (kind == CONV_FLOAT ? kDoubleStep : kLongStep));
    return kind;
}

// The first floating letter of the text, or null when it holds none.
const char* first_floating_letter(const char* conversion_text);

// The kind a conversion text describes; "cf ERROR" for an unusable one.
ConvKind cf(const char* conversion_text);
ConvKind cf_to(std::FILE* out, const char* conversion_text);
