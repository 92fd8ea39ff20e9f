// SPDX-License-Identifier: MIT
// The PC speaker as this machine can give it.  The timer and the speaker
// gate are kept here as the ports would hold them; when the gate opens, the
// tone sounds through the Linux console's tone generator, which takes the
// same timer divisor, and where that is refused (a terminal window, a remote
// session) the terminal bell rings instead.  Without a terminal it is silent.
#include "speaker.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>


namespace {

struct PcSpeaker {
    std::uint16_t divisor;
    bool high_byte_next;  // channel 2 takes the low byte, then the high byte
    std::uint8_t control; // port 61h
    int tone_fd;          // the console the tone sounds on, -1 for none
    bool started;         // the clock's origin is taken
    timespec origin;
    std::int64_t skipped_ms; // time let pass without waiting, while nothing sounded
};

bool sounds(std::uint8_t control) {
    return (control & kSpeakerOn) == kSpeakerOn;
}

// The console's tone generator: its divisor 0 means silence, where the
// timer's 0 means its longest count.
bool console_tone(int fd, std::uint16_t divisor) {
    return ioctl(fd, KIOCSOUND, static_cast<unsigned long>(divisor)) == 0;
}

void speaker_on(PcSpeaker& s) {
    std::fflush(stdout); // what was said before the tone is on the screen first
    const int candidates[] = {STDOUT_FILENO, STDIN_FILENO};
    for (int fd : candidates) {
        if (isatty(fd) && console_tone(fd, s.divisor == 0 ? 0xFFFF : s.divisor)) {
            s.tone_fd = fd;
            return;
        }
    }
    if (isatty(STDOUT_FILENO)) {
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }
}

void speaker_off(PcSpeaker& s) {
    if (s.tone_fd >= 0) console_tone(s.tone_fd, 0);
    s.tone_fd = -1;
}

void write_port(void* context, std::uint16_t port, std::uint8_t value) {
    PcSpeaker& s = *static_cast<PcSpeaker*>(context);
    switch (port) {
    case kTimerCommandPort:
        s.high_byte_next = false;
        break;
    case kChannel2Port:
        if (s.high_byte_next)
            s.divisor = static_cast<std::uint16_t>((s.divisor & 0x00FF) | (value << 8));
        else
            s.divisor = static_cast<std::uint16_t>((s.divisor & 0xFF00) | value);
        s.high_byte_next = !s.high_byte_next;
        break;
    case kSystemControlPort: {
        const bool was = sounds(s.control);
        s.control = value;
        if (!was && sounds(value)) speaker_on(s);
        if (was && !sounds(value)) speaker_off(s);
        break;
    }
    default:
        break;
    }
}

std::uint8_t read_port(void* context, std::uint16_t port) {
    const PcSpeaker& s = *static_cast<PcSpeaker*>(context);
    return port == kSystemControlPort ? s.control : 0;
}

std::int32_t clock_ms(void* context) {
    PcSpeaker& s = *static_cast<PcSpeaker*>(context);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!s.started) {
        s.origin = now;
        s.started = true;
    }
    const long long ms =
        (now.tv_sec - s.origin.tv_sec) * 1000LL + (now.tv_nsec - s.origin.tv_nsec) / 1000000;
    return static_cast<std::int32_t>(ms + s.skipped_ms);
}

// A tone only needs its time while the console's tone generator sounds it;
// with nothing sounding (no terminal, or only the bell) the clock is moved on
// instead, so a piped run is not held up by tones no one hears.
void sleep_ms(void* context, std::int32_t ms) {
    PcSpeaker& s = *static_cast<PcSpeaker*>(context);
    if (s.tone_fd < 0) {
        s.skipped_ms += ms;
        return;
    }
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

PcSpeaker the_speaker{0, false, 0, -1, false, {}, 0};

} // namespace

SpeakerPorts& console_speaker() {
    static SpeakerPorts ports{&the_speaker, write_port, read_port, clock_ms, sleep_ms};
    return ports;
}
