// SPDX-License-Identifier: MIT
// The coloured text screen: a PC text-screen layer of four operations over an
// ECMA-48 terminal, and the preparation of the screen at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One text screen.  `out` is where the control sequences go; it is null when
// the display cannot show colour text (not a terminal, a dumb terminal, or the
// user asked for no colour), and then every operation leaves it alone.
struct TextScreen {
    std::FILE* out;
    std::int16_t text_colour; // PC colour 0-15, 16-31 blinking
    std::int32_t background;  // PC colour 0-7
    char rendition[32] = {};  // the control sequence of the colours now chosen
};

// Video mode 3 is the 80-column colour text mode.  Setting it resets the
// colours to light grey on black; the result is the number of rows, 0 when
// the display cannot show the mode.
inline constexpr std::int16_t kColourTextMode = 3;
std::int16_t set_video_mode(TextScreen& screen, std::int16_t mode);
void set_background_colour(TextScreen& screen, std::int32_t colour);
void set_text_colour(TextScreen& screen, std::int16_t colour);
// Area 0 is the whole screen: blanked in the current colours, cursor home.
void clear_screen(TextScreen& screen, std::int16_t area);

// Yellow on green, blank, cursor at the top left.
void screen_init_on(TextScreen& screen);

// The program's own console (standard output).  Its colours are put back
// when the program ends, by exit or by a signal, and while it is stopped
// (Ctrl-Z); when it goes on, they are set again and the question that was
// waiting is shown again.
TextScreen& console_screen();
void screen_init();

// The question now waiting for its answer, shown again after Ctrl-Z and fg.
void remember_question(const char* question, std::size_t length);

// Ctrl-Z and fg as described above, for a console that shows no colours but
// reads its answers through a line editor.
void hold_terminal_on_stop();
