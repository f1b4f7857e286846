#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/console_device.h"
#include "console/device_rules.h"
#include "console/key_decoder.h"
#include "console/terminal_port.h"
#include "console/terminal_renderer.h"

namespace rur {

// The PC console on a byte terminal: the screen drawn by the renderer, keys
// read through the decoder, the clock and the terminal itself from the port.
class TerminalDevice final : public ConsoleDevice {
public:
    // Where lock keys can be read, their letters follow them this closely.
    static constexpr std::chrono::milliseconds lockPollInterval{100};

    // The POSIX port's openPlatformDevice opens it on the process's terminal.
    // `utf8`: the terminal takes UTF-8; `colours` and `keys` as terminfo
    // tells them; `escapePause`: how long a lone ESC waits for the rest of a
    // sequence. Sets the keyboard up at once (keyboardSetUp).
    TerminalDevice(std::unique_ptr<TerminalPort> port, bool utf8, int colours, TerminalKeys keys = {},
                   std::chrono::milliseconds escapePause = KeyDecoder::escapePause);
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice() override;

    // Hands the terminal back: the last screen stays, the cursor where the
    // program put it and visible, colours reset, modes as they were.
    void restore();

    void present(const ScreenBuffer& screen) override;
    // At most one frame every device::frameInterval between key polls.
    void update(const ScreenBuffer& screen) override;
    std::optional<Key> pollKey() override;
    void waitForInput() override;
    std::uint8_t lockKeyState() override;
    bool isMonochrome() override;
    LocalTime localTime() override;
    void playTone(int frequencyHz, int durationTicks) override;

private:
    // Hands the bytes to the terminal as far as it takes them now; the rest
    // waits in unsent_. Never waits: a class's files are written while the
    // screen is drawn, and a signal held meanwhile must not wait for a
    // terminal that stopped reading.
    void send(std::string bytes);
    // Waits until the terminal has taken everything sent: at key waits and
    // at the end, outside any hold.
    void flush();
    void readInput();
    // What gives the terminal back: the renderer's part and the keyboard's.
    std::string leaveBytes() const;
    // The user sees only the notice that the terminal is too small (or is
    // about to): keys typed now answer nothing they can see.
    bool typingBlind();
    std::chrono::milliseconds sinceLastByte();
    // The terminal went away (end of input, hang-up): nobody is left to see
    // or type anything, so the program ends here instead of spinning.
    [[noreturn]] void terminalGone();

    std::unique_ptr<TerminalPort> port_;
    TerminalRenderer renderer_;
    KeyDecoder decoder_;
    TerminalCapabilities terminal_;
    std::string keyboardLeave_;
    bool locksReadable_;
    bool open_ = true;
    // A write to the terminal failed; the program ends at the next key poll.
    bool gone_ = false;
    // Sent but not yet taken by the terminal. While there is any, no new
    // frame is drawn: the next one shows all that changed meanwhile.
    std::string unsent_;
    // The last screen left out so, drawn once the terminal has caught up.
    std::optional<ScreenBuffer> leftOut_;
    device::KeyQueue keys_;
    // The last bytes came while typingBlind(): what they complete is dropped.
    bool blind_ = false;
    TerminalPort::Clock::time_point lastByte_;
    TerminalPort::Clock::time_point lastPresent_;
};

}  // namespace rur
