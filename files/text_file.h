// SPDX-License-Identifier: MIT
// Text-mode report files.
//
// Reports are DOS text files on every platform: each "\n" a program writes is
// stored as CR LF, and nothing marks the end of the file.  A report written
// here is therefore byte-identical to one written on the shop-floor PC.
//
// A report replaces the earlier one only when it is complete: it is written
// beside it and renamed onto it when it is closed without a fault.
#pragma once

#include <cstddef>
#include <cstdio>

#include "replace_file.h"

struct TextFile {
    std::FILE* file; // null when the file could not be opened
    bool failed;     // a write, a flush or the close went wrong
    int error;       // errno of the first thing that went wrong; 0 when none
    Replacement replacement;
};

// Opens the file for writing, through its symbolic links; `file` is null
// (and `error`, like errno, says why) when it cannot be written.
TextFile text_open(const char* path);

// Whether the file could be opened for writing now, without making or
// changing anything; false with errno set when it could not.
bool text_can_open(const char* path);

// Wraps an open stream (tests write to memory this way); text_close closes it.
TextFile text_attach(std::FILE* stream);

// Writes `length` bytes of text with every "\n" stored as CR LF.
void text_write(TextFile& out, const char* text, std::size_t length);

// Flushes and closes, and puts the file in place; true when every byte
// reached it.  On a fault the earlier file is left as it was and `error`
// says why.
bool text_close(TextFile& out);

// Closes without putting the file in place: the earlier file stays.
void text_abandon(TextFile& out);
