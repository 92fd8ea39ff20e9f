// SPDX-License-Identifier: MIT
// The alert tone, sounded the way the PC speaker is driven: timer channel 2
// loaded with 1193180 / frequency, the speaker gate opened for the duration
// and closed again.
#pragma once

#include <cstdint>

// The PC's ports for the tone: the interval timer's command register, the
// counter of its channel 2, and the system control port whose bits 0 and 1
// gate channel 2 and connect it to the speaker.
inline constexpr std::uint16_t kTimerCommandPort = 0x43;
inline constexpr std::uint16_t kChannel2Port = 0x42;
inline constexpr std::uint16_t kSystemControlPort = 0x61;
inline constexpr std::uint8_t kSpeakerOn = 0x03;  // ORed in: gate channel 2, connect the speaker
inline constexpr std::uint8_t kSpeakerOff = 0xFC; // ANDed in: both bits cleared

// The I/O ports and the millisecond clock the tone is made with.  The real
// layer stands in for the PC hardware; tests record what is done to it.
struct SpeakerPorts {
    void* context;
    void (*write_port)(void* context, std::uint16_t port, std::uint8_t value);
    std::uint8_t (*read_port)(void* context, std::uint16_t port);
    std::int32_t (*clock_ms)(void* context);          // milliseconds since start
    void (*sleep_ms)(void* context, std::int32_t ms); // lets time pass
};

void tone_on(const SpeakerPorts& ports, std::int16_t frequency_hz, std::int32_t duration_ms);

// On this machine's speaker, console tone or terminal bell.
void tone(std::int16_t frequency_hz, std::int32_t duration_ms);

// The driver's alert: 440 Hz for 100 ms.
void alert_tone();

