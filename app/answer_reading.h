// SPDX-License-Identifier: MIT
// How the calculator reads an answer beyond what the question's own kind
// reads: one number (a decimal, or a fraction the way a machinist writes
// drill and bar sizes) and at most its unit after it, or a refusal that says
// what to type instead.  Nothing typed is turned into another value without
// a word.
#pragma once

#include <cstdint>
#include <string>

#include "layout/units.h"

// What a question asks for: a length, an angle, or the spoke count.
enum class AnswerKind : std::uint8_t { Length, Angle, Count };

struct AnswerReading {
    bool blank;            // nothing but blanks: the question's default stands
    const char* refusal;   // the line it is refused with; null when it is taken
    double value;          // in the run's unit
    double typed;          // the number as typed, before any conversion
    std::string unit_word; // the unit as typed, in lower case, without its "."
    bool converted;        // typed in the other system and converted
};

// Reads one answer line for a question of the given kind in a run whose
// lengths are in `unit`.
AnswerReading read_answer_line(const std::string& answer, AnswerKind kind, LengthUnit unit);

// The line that confirms a converted length: "(5 mm = 0.19685 in)".
std::string conversion_note(const AnswerReading& reading, LengthUnit unit);
