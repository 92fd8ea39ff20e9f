// SPDX-License-Identifier: MIT
// Prompted value entry: "label [default unit] ? ", one answer line, and the
// value it holds or else the default.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

#include "cf.h"
#include "kinds.h"
#include "line_input.h"

// Where the questions go and the answers come from.  `last_answer` is the
// line the last question read (empty for an empty answer or an ended input),
// for a caller that reads more into an answer than its kind does.
// `asked`, when set, is told each question as it is put on the screen.
struct PromptIo {
    std::FILE* out;
    LineInput* in;
    std::string last_answer{};
    void (*asked)(const char* question, std::size_t length) = nullptr;
};

// The console: standard output and standard input.
PromptIo& prompt_console();

// Asks "label [default unit] ? " and stores the answer, or the default when
// the answer holds no value of the kind.  The variable must be of the kind
// the conversion text describes; a text that describes none gets "VIN ERROR".
void vin(const char* label, void* value_pointer, const char* conversion_text, double default_value,
         const char* unit_text);
void vin_io(PromptIo& io, const char* label, void* value_pointer, const char* conversion_text,
            double default_value, const char* unit_text);

// Whether a conversion text describes a variable of type T: the same width,
// the same signedness, floating or not.  The text kind is not typed.
template <typename T>
constexpr bool conversion_fits(const char* conversion_text) {
    const ConvKind kind = classify(conversion_text);
    if (!is_valid_kind(kind) || kind == CONV_STRING) return false;
    const KindInfo& info = kind_info(kind);
    if (info.width != sizeof(T)) return false;
    if (info.floating) return std::is_floating_point_v<T>;
    return std::is_integral_v<T> && std::is_signed_v<T> == info.is_signed;
}

// Called only when a conversion text does not fit its variable: being no
// constant expression, it makes such a call fail to compile.
void conversion_text_does_not_fit_the_variable();

// A conversion text written in the code for a variable of type T, checked
// when the program is compiled.
template <typename T>
struct TypedConversion {
    const char* text;
    consteval TypedConversion(const char* conversion_text) : text(conversion_text) {
        if (!conversion_fits<T>(conversion_text)) conversion_text_does_not_fit_the_variable();
    }
};

// vin_io for a variable whose type is known where it is asked:
// vin_typed(io, "Number of spokes", spokes, "d", 6, "") compiles only when
// "d" describes spokes' type.
template <typename T>
void vin_typed(PromptIo& io, const char* label, T& value,
               std::type_identity_t<TypedConversion<T>> conversion, double default_value,
               const char* unit_text) {
    vin_io(io, label, &value, conversion.text, default_value, unit_text);
}
