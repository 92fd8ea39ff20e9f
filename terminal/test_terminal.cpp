// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "screen.h"
#include "tone.h"

namespace {

// The expected bytes are compared as one string, so the order counts too: the colours must be set
// before the erase, which fills with the background then in force. Text 14 is 8 + 6, and PC colour
// 6 maps to terminal 3, hence 93.
TEST(Screen, InitIsYellowOnGreenClearedWithTheCursorHome) {
    Capture cap;
    TextScreen screen{cap.out, 0, 0};
    screen_init_on(screen);
    EXPECT_EQ(cap.text(), "\x1b[0m"         // mode 3: light grey on black
                          "\x1b[0;37;42m"   // background green
                          "\x1b[0;93;42m"   // text yellow (bright)
                          "\x1b[2J\x1b[H"); // erase in those colours, cursor home
    // The fields keep PC colour numbers, not the terminal codes written above.
    EXPECT_EQ(screen.text_colour, 14);
    EXPECT_EQ(screen.background, 2);
}

// For text 12 on background 1, 12 & 7 is 4, which maps to terminal 1, and the bright bit makes it
// 91; background 1 maps to 4, giving 44. Text 30 is 16 + 8 + 6: blinking, bright, colour 6.
TEST(Screen, PcColoursMapToTerminalColours) {
    const struct {
        int text, background;
        const char* sgr;
    } cases[] = {
        {1, 4, "\x1b[0;34;41m"},   // blue on red: the two palettes swap them
        {12, 1, "\x1b[0;91;44m"},  // light red on blue
        {6, 3, "\x1b[0;33;46m"},   // brown on cyan
        {15, 0, "\x1b[0;97;40m"},  // white on black
        {8, 7, "\x1b[0;90;47m"},   // dark grey on light grey
        {30, 5, "\x1b[0;5;93;45m"} // blinking yellow on magenta
    };
    for (const auto& c : cases) {
        Capture cap;
        TextScreen screen{cap.out, 7, 0};
        set_background_colour(screen, c.background);
        // The capture accumulates, and the background setter writes a full sequence of its own, so
        // its length is cut off before comparing.
        std::string after_background = cap.text();
        set_text_colour(screen, static_cast<std::int16_t>(c.text));
        EXPECT_EQ(cap.text().substr(after_background.size()), c.sgr) << c.text;
    }
}

TEST(Screen, WithoutAColourDisplayNothingIsWritten) {
    TextScreen screen{nullptr, 7, 0};
    EXPECT_EQ(set_video_mode(screen, kColourTextMode), 0);
    screen_init_on(screen); // must not touch a missing stream
    Capture cap;
    TextScreen colour{cap.out, 7, 0};
    // Here the stream exists, so the refusal comes from the mode number alone, and it must come
    // before the reset sequence is written.
    EXPECT_EQ(set_video_mode(colour, 7), 0) << "only the colour text mode is known";
    EXPECT_EQ(cap.text(), "");
}

// A speaker that records what is done to its ports, with a clock that moves
// 30 ms at every reading and by the amount slept.
struct Recorder {
    std::vector<std::string> events;
    // Bits 0 and 1 start clear with other bits set, so a write that loses the others shows up.
    std::uint8_t control = 0x30;
    std::int32_t now = 1000;
    std::int32_t on_at = -1, off_at = -1;
};

void record_write(void* c, std::uint16_t port, std::uint8_t value) {
    Recorder& r = *static_cast<Recorder*>(c);
    char e[32];
    std::snprintf(e, sizeof e, "out %02Xh %02Xh", port, value);
    r.events.push_back(e);
    if (port == 0x61) {
        if ((value & 3) == 3)
            r.on_at = r.now;
        else
            r.off_at = r.now;
        r.control = value;
    }
}

std::uint8_t record_read(void* c, std::uint16_t port) {
    Recorder& r = *static_cast<Recorder*>(c);
    r.events.push_back(port == 0x61 ? "in 61h" : "in ?");
    return r.control;
}

std::int32_t record_clock(void* c) {
    Recorder& r = *static_cast<Recorder*>(c);
    r.events.push_back("clock");
    // Advancing before returning makes the first reading 1030, and lets the wait in tone_on end
    // even without a sleep.
    return r.now += 30;
}

// Sleeps move the clock but leave no event, so the expected event lists omit them.
void record_sleep(void* c, std::int32_t ms) {
    static_cast<Recorder*>(c)->now += ms;
}

SpeakerPorts recorder_ports(Recorder& r) {
    return SpeakerPorts{&r, record_write, record_read, record_clock, record_sleep};
}

// The divisor is 1193180 / 440 = 2711, or 0A97h, sent low byte first. The clock reads 1030 at the
// start, then 1060, so 70 ms are slept; the next reading, 1160, ends the wait and the gate closes
// 130 ms after the start.
TEST(Tone, AlertProgramsTheTimerThenGatesTheSpeaker) {
    Recorder r;
    const std::int32_t start = r.now + 30; // the first clock reading
    tone_on(recorder_ports(r), 440, 100);
    // Stops the test here if events are missing, since the copy below would run past the end.
    ASSERT_GE(r.events.size(), 7u);
    const std::vector<std::string> first(r.events.begin(), r.events.begin() + 7);
    const std::vector<std::string> want = {"out 43h B6h", "out 42h 97h", "out 42h 0Ah", "clock",
                                           "in 61h",      "out 61h 33h", "clock"};
    EXPECT_EQ(first, want);
    EXPECT_EQ(r.events.back(), "out 61h 30h");
    EXPECT_GE(r.off_at - start, 100);
    EXPECT_EQ(r.control, 0x30);
}

TEST(Tone, SwitchingOffKeepsTheOtherBitsAsReadThen) {
    Recorder r;
    // Something else changes bit 4 while the tone sounds.
    SpeakerPorts ports = recorder_ports(r);
    // The single sleep turns 33h into 23h, so closing the gate must give 20h; putting back the
    // value read before the tone would give 30h.
    ports.sleep_ms = [](void* c, std::int32_t ms) {
        Recorder& rec = *static_cast<Recorder*>(c);
        rec.now += ms;
        rec.control ^= 0x10;
    };
    tone_on(ports, 440, 100);
    EXPECT_EQ(r.events.back(), "out 61h 20h");
}

// At 18 Hz the quotient 66287 exceeds 16 bits and wraps to 66287 - 65536 = 751, while 19 Hz still
// fits.
TEST(Tone, DivisorKeepsTheLowSixteenBits) {
    const struct {
        int hz;
        unsigned divisor;
    } cases[] = {{440, 2711}, {1000, 1193}, {19, 62798}, {18, 751}};
    for (const auto& c : cases) {
        Recorder r;
        tone_on(recorder_ports(r), static_cast<std::int16_t>(c.hz), 10);
        char lo[16], hi[16];
        std::snprintf(lo, sizeof lo, "out 42h %02Xh", c.divisor & 0xFF);
        std::snprintf(hi, sizeof hi, "out 42h %02Xh", c.divisor >> 8);
        // Event 0 is the timer command, so the two divisor bytes are events 1 and 2.
        EXPECT_EQ(r.events[1], lo) << c.hz;
        EXPECT_EQ(r.events[2], hi) << c.hz;
    }
}

TEST(Tone, NoDurationSwitchesOnAndStraightOff) {
    for (std::int32_t ms : {0, -5}) {
        Recorder r;
        tone_on(recorder_ports(r), 440, ms);
        // The lone clock reading between opening and closing shows that the wait loop never slept:
        // 30 ms had already passed, more than 0 or -5.
        const std::vector<std::string> tail(r.events.end() - 4, r.events.end());
        const std::vector<std::string> want = {"out 61h 33h", "clock", "in 61h", "out 61h 30h"};
        EXPECT_EQ(tail, want) << ms;
    }
}

} // namespace
