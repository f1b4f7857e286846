#pragma once

#include <chrono>
#include <deque>
#include <memory>

#include "console/console_device.h"
#include "console/key_decoder.h"
#include "console/terminal_renderer.h"

namespace rur {

// The PC console on the user's Unix terminal: the screen drawn by the
// renderer, keys read through the decoder, the clock from local time.
class TerminalDevice final : public ConsoleDevice {
public:
    // The device on the process's terminal; empty when there is none.
    static std::unique_ptr<TerminalDevice> open();

    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice() override;

    // Hands the terminal back: the last screen stays, the cursor where the
    // program put it and visible, colours reset, modes as they were.
    void restore();

    void present(const ScreenBuffer& screen) override;
    // At most one frame every 1/30 s between key polls.
    void update(const ScreenBuffer& screen) override;
    std::optional<Key> pollKey() override;
    void waitForInput() override;
    std::uint8_t lockKeyState() override;
    bool isMonochrome() override;
    LocalTime localTime() override;
    void playTone(int frequencyHz, int durationTicks) override;
    void disableSoftKeys() override;

private:
    using Clock = std::chrono::steady_clock;

    TerminalDevice(const TerminalCapabilities& terminal, bool locksReadable);
    void readInput();
    // The terminal went away (end of input, hang-up): nobody is left to see
    // or type anything, so the program ends here instead of spinning.
    [[noreturn]] void terminalGone();

    TerminalRenderer renderer_;
    KeyDecoder decoder_;
    TerminalCapabilities terminal_;
    bool locksReadable_;
    bool open_ = true;
    std::deque<Key> keys_;
    Clock::time_point lastByte_ = Clock::now();
    Clock::time_point lastPresent_ = Clock::now();
};

}  // namespace rur
