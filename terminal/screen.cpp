// SPDX-License-Identifier: MIT
// The PC text attributes as ECMA-48 select-graphic-rendition codes.
#include "screen.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

#include "files/exit_cleanup.h"

namespace {

// The PC palette lists blue before red, the terminal's the other way round.
constexpr int kPcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::int16_t kLightGrey = 7;
constexpr std::int32_t kBlack = 0;
constexpr int kBrightBit = 8;
constexpr int kBlinkBit = 16;
constexpr std::int16_t kWholeScreen = 0;
constexpr std::int16_t kNominalRows = 25;

// Writes the whole attribute, so that no earlier rendition lingers.
void select_rendition(TextScreen& screen) {
    if (screen.out == nullptr) return;
    const int fg = screen.text_colour;
    const int colour = kPcToTerminal[fg & 7];
    const int fg_code = (fg & kBrightBit) ? 90 + colour : 30 + colour;
    const int bg_code = 40 + kPcToTerminal[screen.background & 7];
    std::snprintf(screen.rendition, sizeof screen.rendition, "\x1b[0;%s%d;%dm",
                  (fg & kBlinkBit) ? "5;" : "", fg_code, bg_code);
    std::fputs(screen.rendition, screen.out);
}

} // namespace

std::int16_t set_video_mode(TextScreen& screen, std::int16_t mode) {
    if (screen.out == nullptr || mode != kColourTextMode) return 0;
    screen.text_colour = kLightGrey;
    screen.background = kBlack;
    std::fputs("\x1b[0m", screen.out);
    return kNominalRows;
}

void set_background_colour(TextScreen& screen, std::int32_t colour) {
    screen.background = colour & 7;
    select_rendition(screen);
}

void set_text_colour(TextScreen& screen, std::int16_t colour) {
    screen.text_colour = static_cast<std::int16_t>(colour & 31);
    select_rendition(screen);
}

void clear_screen(TextScreen& screen, std::int16_t area) {
    if (screen.out == nullptr || area != kWholeScreen) return;
    // Erasing fills with the current background; then the cursor goes home.
    std::fputs("\x1b[2J\x1b[H", screen.out);
}

void screen_init_on(TextScreen& screen) {
    set_video_mode(screen, kColourTextMode);
    set_background_colour(screen, 2); // green
    set_text_colour(screen, 14);      // yellow
    clear_screen(screen, kWholeScreen);
}

namespace {

constexpr char kResetRendition[] = "\x1b[0m";

// What a resumed program puts back: the colours and the question that was
// waiting for its answer.  Kept in fixed buffers for the signal handler.
char rendition[32];
volatile std::size_t rendition_length = 0;
char pending_question[1024];
volatile std::size_t pending_length = 0;

void put(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

void reset_at_exit() {
    std::fflush(stdout);
    std::fputs(kResetRendition, stdout);
    std::fflush(stdout);
}

volatile std::sig_atomic_t colours_shown = 0;

// Ctrl-Z: the terminal gets its own colours and line discipline back while
// the program is stopped; once it goes on, the screen's colours, the modes a
// line editor was reading in and the question that was waiting return.
void stop_and_resume(int) {
    const int saved = errno;
    termios reading;
    const bool have_modes = tcgetattr(STDIN_FILENO, &reading) == 0;
    restore_terminal_modes();
    if (colours_shown) put(kResetRendition, sizeof kResetRendition - 1);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    // Continued.
    std::signal(SIGTSTP, stop_and_resume);
    if (have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &reading);
    put(rendition, rendition_length);
    put(pending_question, pending_length);
    errno = saved;
}

bool shows_colour() {
    if (!isatty(STDOUT_FILENO)) return false;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
    const char* no_colour = std::getenv("NO_COLOR");
    return no_colour == nullptr || no_colour[0] == '\0';
}

} // namespace

TextScreen& console_screen() {
    static TextScreen screen{shows_colour() ? stdout : nullptr, kLightGrey, kBlack};
    return screen;
}

void remember_question(const char* question, std::size_t length) {
    pending_length = 0;
    if (length >= sizeof pending_question) length = sizeof pending_question - 1;
    std::memcpy(pending_question, question, length);
    pending_length = length;
}

void screen_init() {
    TextScreen& screen = console_screen();
    if (screen.out == nullptr) return;
    std::atexit(reset_at_exit);
    install_exit_cleanup();
    set_signal_farewell(kResetRendition, sizeof kResetRendition - 1);
    colours_shown = 1;
    hold_terminal_on_stop();
    screen_init_on(screen);
    const int n = std::snprintf(rendition, sizeof rendition, "%s", screen.rendition);
    rendition_length = n > 0 ? static_cast<std::size_t>(n) : 0;
}

void hold_terminal_on_stop() {
    std::signal(SIGTSTP, stop_and_resume);
}
