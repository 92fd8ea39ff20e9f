// SPDX-License-Identifier: MIT
// Line editing at a terminal: the answer can be corrected before Enter is
// pressed (Left, Right, Home, End, Backspace, Ctrl-A, Ctrl-E, Ctrl-U), and Up
// and Down recall this run's earlier answers.  Only for a terminal: piped
// input is read byte for byte.
#pragma once

#include <cstddef>

#include "prompt/line_input.h"

// True when standard input and standard output are both terminals.
bool line_editing_possible();

// Answers from the line editor; it starts on the first read.
LineSource line_editor_source();

// The question now waiting for its answer.  It is already on the screen;
// the editor takes its last line as the prompt it redraws a corrected line
// after.
void line_editor_prompt(const char* question, std::size_t length);

// Gives the terminal back as it was; at exit.
void line_editor_end();
