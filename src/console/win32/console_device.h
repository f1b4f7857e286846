#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "console/console_device.h"
#include "console/device_rules.h"
#include "console/win32_key_input.h"

namespace rur {

// The PC console on the Windows console: the cells written with their
// attribute bytes as the console keeps them, keys read as console input
// events, the lock keys, the clock and the speaker from the system.
class Win32ConsoleDevice final : public ConsoleDevice {
public:
    // The device on the process's console; empty when it has none.
    static std::unique_ptr<Win32ConsoleDevice> open();

    Win32ConsoleDevice(const Win32ConsoleDevice&) = delete;
    Win32ConsoleDevice& operator=(const Win32ConsoleDevice&) = delete;
    ~Win32ConsoleDevice() override;

    // Hands the console back: the last screen stays, the cursor where the
    // program put it and visible, modes as they were. Started on a console
    // of its own (a double click), the program first waits for a key, so
    // the window does not close before the user has read the last screen.
    void restore();
    // Whether restore() waits for a key: the program is alone on its console.
    bool waitsForKeyOnRestore() const;

    void present(const ScreenBuffer& screen) override;
    // At most one frame every 1/30 s between key polls.
    void update(const ScreenBuffer& screen) override;
    std::optional<Key> pollKey() override;
    void waitForInput() override;
    std::uint8_t lockKeyState() override;
    bool isMonochrome() override;
    LocalTime localTime() override;
    void playTone(int frequencyHz, int durationTicks) override;

private:
    struct Console;

    explicit Win32ConsoleDevice(std::unique_ptr<Console> console);
    void readInput();
    void drawTooSmall();

    std::unique_ptr<Console> console_;
    ConsoleKeyInput keys_;
    std::optional<ScreenBuffer> shown_;  // what the console shows, if known
    bool tooSmallShown_ = false;
    std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace rur
