#pragma once

#include <memory>
#include <optional>

#include "console/linux_console.h"
#include "console/terminal_port.h"

namespace rur {

// The process's controlling terminal as a TerminalPort (posix/terminal.h
// holds the system calls and the signal handlers behind it).
class PosixTerminalPort final : public TerminalPort {
public:
    // Opens the terminal and switches it to raw input; empty when the
    // process has none.
    static std::unique_ptr<PosixTerminalPort> open();

    bool write(std::string_view bytes) override;
    std::optional<std::size_t> writeAvailable(std::string_view bytes) override;
    bool readAvailable(std::string& bytes) override;
    bool waitForInput(std::chrono::milliseconds timeout) override;
    TerminalSize size() override;
    bool takeRedrawRequest() override;
    std::optional<std::uint8_t> lockKeys() override;
    bool playTone(int frequencyHz, int durationTicks) override;
    Clock::time_point now() override;
    LocalTime localTime() override;
    std::chrono::milliseconds sinceSecondBegan() override;
    void setLeaveBytes(std::string_view bytes) override;
    void setResumeBytes(std::string_view bytes) override;
    void close(std::string_view leaveBytes) override;

private:
    PosixTerminalPort() = default;

    // On the Linux console only: its keyboard, hold and speaker.
    std::unique_ptr<ConsoleControls> consoleControls_;
    std::optional<LinuxConsole> console_;
};

}  // namespace rur
