// Text-mode report files.
//
// Reports are DOS text files on every platform: each "\n" a program writes is
// stored as CR LF, and nothing marks the end of the file.  A report written
// here is therefore byte-identical to one written on the shop-floor PC.
#pragma once

#include <cstddef>
#include <cstdio>

struct TextFile {
    std::FILE* file; // null when the file could not be opened
    bool failed;     // a write, a flush or the close went wrong
};

// Creates the file or empties it; `file` is null when that fails.
TextFile text_open(const char* path);

// Wraps an open stream (tests write to memory this way); text_close closes it.
TextFile text_attach(std::FILE* stream);

// Writes `length` bytes of text with every "\n" stored as CR LF.
void text_write(TextFile& out, const char* text, std::size_t length);

// Flushes and closes; true when every byte reached the file.
bool text_close(TextFile& out);
