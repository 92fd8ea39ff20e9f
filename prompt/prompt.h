// Prompted value entry: show a value of any of ten kinds described by a
// printf-like conversion text, and ask for one with a displayed default.
//
// The kinds have fixed widths whatever the host's own types are: character 8
// bits, short and int 16, long 32, float and double IEEE single and double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

// Answers are read a line at a time, as a DOS text stream reads: CR LF and LF
// end a line alike, and a Ctrl-Z ends the input for good.  Either a stream or
// a block of memory (for tests and fuzzing) is read.
struct LineInput {
    std::FILE* file;  // read when `data` is null
    const char* data; // in-memory input
    std::size_t size;
    std::size_t pos;
    bool ended; // the input has ended; every later read finds the end
};

LineInput line_input_from_file(std::FILE* file);
LineInput line_input_from_memory(const char* data, std::size_t size);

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

// Where the decimal floating number that begins `answer` (after blanks) ends,
// as the floating conversions read it; null when no number begins it.
const char* floating_number_end(const char* answer);

// The console: standard output and standard input.
PromptIo& prompt_console();

// True once the input has ended.
bool input_ended(const LineInput& in);

// The kind a conversion text describes; "cf ERROR" for an unusable one.
ConvKind cf(const char* conversion_text);
ConvKind cf_to(std::FILE* out, const char* conversion_text);

// Shows a value: "label = value", or just the value for an empty label.
void vpr(const char* label, const void* value_pointer, const char* conversion_text);
void vpr_to(std::FILE* out, const char* label, const void* value_pointer,
            const char* conversion_text);

// The least number of decimals (0 to 9, else 10) that reproduces the value.
std::int16_t vprec(const void* value_pointer, const char* conversion_text);

// Asks "label [default unit] ? " and stores the answer, or the default when
// the answer holds no value of the kind.
void vin(const char* label, void* value_pointer, const char* conversion_text, double default_value,
         const char* unit_text);
void vin_io(PromptIo& io, const char* label, void* value_pointer, const char* conversion_text,
            double default_value, const char* unit_text);
