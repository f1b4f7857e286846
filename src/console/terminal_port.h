#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_device.h"

namespace rur {

struct TerminalSize {
    int rows = 24;
    int columns = 80;
};

// What the terminal device needs of a byte terminal, and all it needs of the
// platform: the POSIX terminal, or a fake with its own clock in tests.
class TerminalPort {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TerminalPort() = default;

    // Sends the bytes, waiting while the terminal is behind. False when the
    // terminal has gone away.
    virtual bool write(std::string_view bytes) = 0;
    // Sends as many of the bytes as the terminal takes now, without waiting:
    // how many, or nothing when the terminal has gone away.
    virtual std::optional<std::size_t> writeAvailable(std::string_view bytes) = 0;
    // Appends whatever input is there, without waiting. False when the
    // terminal has gone away (end of input, hang-up).
    virtual bool readAvailable(std::string& bytes) = 0;
    // Sleeps until input may be there, a signal came, or `timeout` passed.
    // False when the terminal has gone away.
    virtual bool waitForInput(std::chrono::milliseconds timeout) = 0;
    virtual TerminalSize size() = 0;
    // True once after the terminal was resized or the program continued
    // after a stop: what it shows is no longer known.
    virtual bool takeRedrawRequest() = 0;
    // The lock keys as the PC keyboard flag byte, where the terminal can
    // tell; nothing elsewhere.
    virtual std::optional<std::uint8_t> lockKeys() = 0;
    // The steady clock, for pauses and frames.
    virtual Clock::time_point now() = 0;
    // The wall clock: the time of day, and how far into its second it is.
    virtual LocalTime localTime() = 0;
    virtual std::chrono::milliseconds sinceSecondBegan() = 0;
    // Sounds the PC's tone itself, where the terminal has a speaker it
    // controls (the Linux console). False elsewhere: then the terminal's
    // bell is all there is.
    virtual bool playTone(int /*frequencyHz*/, int /*durationTicks*/) { return false; }
    // The bytes that give the terminal back if a signal ends the program.
    virtual void setLeaveBytes(std::string_view bytes) = 0;
    // The bytes that set the terminal up again when the program continues
    // after a stop.
    virtual void setResumeBytes(std::string_view bytes) = 0;
    // Writes `leaveBytes` and gives the terminal back as it was.
    virtual void close(std::string_view leaveBytes) = 0;
};

}  // namespace rur
