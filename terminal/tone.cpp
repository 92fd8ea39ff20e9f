// SPDX-License-Identifier: MIT
#include "tone.h"

#include "speaker.h"

namespace {

constexpr std::int32_t kPitClockHz = 1193180;
constexpr std::uint8_t kChannel2SquareWave = 0xB6; // channel 2, low then high byte, mode 3

std::int32_t elapsed_since(const SpeakerPorts& ports, std::int32_t start) {
    // The clock may wrap; the difference of the 32-bit readings is still right.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ports.clock_ms(ports.context)) -
                                     static_cast<std::uint32_t>(start));
}

} // namespace

void tone_on(const SpeakerPorts& ports, std::int16_t frequency_hz, std::int32_t duration_ms) {
    if (frequency_hz <= 0) return; // no pitch to divide by; nobody asks for one
    // Only the low 16 bits reach the timer: below 19 Hz the pitch is wrong.
    const std::uint16_t divisor = static_cast<std::uint16_t>(kPitClockHz / frequency_hz);
    ports.write_port(ports.context, kTimerCommandPort, kChannel2SquareWave);
    ports.write_port(ports.context, kChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
    ports.write_port(ports.context, kChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
    const std::int32_t start = ports.clock_ms(ports.context);
    const std::uint8_t control = ports.read_port(ports.context, kSystemControlPort);
    ports.write_port(ports.context, kSystemControlPort, control | kSpeakerOn);
    for (std::int32_t elapsed; (elapsed = elapsed_since(ports, start)) < duration_ms;)
        ports.sleep_ms(ports.context, duration_ms - elapsed);
    // The other bits go back as they read now, not as they were before.
    const std::uint8_t now = ports.read_port(ports.context, kSystemControlPort);
    ports.write_port(ports.context, kSystemControlPort, now & kSpeakerOff);
}

void tone(std::int16_t frequency_hz, std::int32_t duration_ms) {
    tone_on(console_speaker(), frequency_hz, duration_ms);
}

void alert_tone() {
    tone(440, 100);
}
