// SPDX-License-Identifier: MIT
// The process's standard streams, as a careful Unix program treats them.
#pragma once

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens takes their place (a report written into by
// the questions).
void open_standard_streams();

// Flushes standard output and says whether everything written to it
// arrived; if not, writes "<program>: write error: <reason>" on standard
// error.
bool console_written(const char* program);
