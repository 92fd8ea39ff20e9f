// What must be undone however the program ends: a temporary file half
// written, and the terminal's colours.  A signal that ends the program
// (Ctrl-C, Ctrl-\, a hang-up, a kill) runs the cleanup and then ends it as
// the signal would have.
#pragma once

#include <cstddef>

// Installs the handlers for SIGINT, SIGQUIT, SIGTERM and SIGHUP; once.
void install_exit_cleanup();

// The file to remove if the program ends now; null for none.  The path is
// copied (up to 4095 bytes).
void set_temp_file(const char* path);

// Bytes written to standard output when a signal ends the program (the
// sequence that puts the terminal's colours back); null for none.
void set_signal_farewell(const char* bytes, std::size_t length);
