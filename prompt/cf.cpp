// The conversion classifier.  Every test asks only whether a letter occurs
// anywhere in the text: flags, width, precision, the "%" and a trailing line
// break play no part, and neither does the order of the letters.
#include <cstdio>
#include <cstring>

#include "prompt/conversion.h"
#include "prompt/kinds.h"

namespace {

bool holds(const char* text, char letter) {
    return std::strchr(text, letter) != nullptr;
}

bool holds_any(const char* text, const char* letters) {
    return std::strpbrk(text, letters) != nullptr;
}

} // namespace

const char* first_floating_letter(const char* conversion_text) {
    return std::strpbrk(conversion_text, kFloatingLetters);
}

ConvKind classify(const char* text) {
    if (holds(text, 'c')) return CONV_CHAR;
    if (holds(text, 's')) return CONV_STRING;
    ConvKind kind = CONV_ERROR;
    if (holds_any(text, "di")) kind = CONV_INT;
    if (holds(text, 'u')) kind = CONV_UINT;
    const bool floating = holds_any(text, kFloatingLetters);
    if (floating) kind = CONV_FLOAT;
    if (kind == CONV_ERROR) return CONV_ERROR;
    // "h" makes an integer short.  With a floating letter it is ignored, so
    // that no text can have a float read as an integer.
    if (holds(text, 'h') && !floating) kind = static_cast<ConvKind>(kind - kShortStep);
    if (holds_any(text, "lL")) kind = static_cast<ConvKind>(kind + (kind == CONV_FLOAT ? kDoubleStep : kLongStep));
    return kind;
}

ConvKind cf_to(std::FILE* out, const char* conversion_text) {
    ConvKind kind = classify(conversion_text);
    if (kind == CONV_ERROR) std::fputs("cf ERROR\n", out);
    return kind;
}

ConvKind cf(const char* conversion_text) {
    return cf_to(stdout, conversion_text);
}
