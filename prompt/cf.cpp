// SPDX-License-Identifier: MIT
#include "cf.h"

#include <cstring>

const char* first_floating_letter(const char* conversion_text) {
    return std::strpbrk(conversion_text, kFloatingLetters);
}

ConvKind cf_to(std::FILE* out, const char* conversion_text) {
    ConvKind kind = classify(conversion_text);
    if (kind == CONV_ERROR) std::fputs("cf ERROR\n", out);
    return kind;
}

ConvKind cf(const char* conversion_text) {
    return cf_to(stdout, conversion_text);
}
