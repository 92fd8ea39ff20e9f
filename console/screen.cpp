// The PC text attributes as ECMA-48 select-graphic-rendition codes.
#include "console/screen.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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
void select_rendition(const TextScreen& screen) {
    if (screen.out == nullptr) return;
    const int fg = screen.text_colour;
    const int colour = kPcToTerminal[fg & 7];
    const int fg_code = (fg & kBrightBit) ? 90 + colour : 30 + colour;
    const int bg_code = 40 + kPcToTerminal[screen.background & 7];
    std::fprintf(screen.out, "\x1b[0;%s%d;%dm", (fg & kBlinkBit) ? "5;" : "", fg_code, bg_code);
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

void reset_at_exit() {
    std::fflush(stdout);
    std::fputs(kResetRendition, stdout);
    std::fflush(stdout);
}

// Only a write is safe in a signal handler; then the signal ends the program
// as it would have without us.
void reset_on_signal(int signal_number) {
    ssize_t ignored = write(STDOUT_FILENO, kResetRendition, sizeof kResetRendition - 1);
    (void)ignored;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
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

void screen_init() {
    TextScreen& screen = console_screen();
    if (screen.out == nullptr) return;
    std::atexit(reset_at_exit);
    std::signal(SIGINT, reset_on_signal);
    std::signal(SIGTERM, reset_on_signal);
    screen_init_on(screen);
}
