/*
 * Puts the POSIX terminal functions behind the TerminalPort interface and builds the platform's
 * TerminalDevice on such a port. The functions take no handle, so open() has to succeed before the
 * rest is of use. Where console controls could be opened, write, input, lock keys and tones go
 * through console_ as well.
 */
#include "console/posix/terminal_port.h"

#include <cstdlib>

#include "console/escape_delay.h"
#include "console/posix/linux_console.h"
#include "console/posix/platform_device.h"
#include "console/posix/terminal.h"
#include "console/posix/terminal_keys.h"

namespace rur {

std::unique_ptr<PosixTerminalPort> PosixTerminalPort::open()
{
    // The terminal must be open first: the console controls are opened on its descriptor.
    if (!posix::openTerminal()) return nullptr;
    std::unique_ptr<PosixTerminalPort> port(new PosixTerminalPort());
    port->consoleControls_ = posix::openConsoleControls(posix::terminalDescriptor());
    // Stays empty without controls, and the port is then a plain terminal. Declared after
    // consoleControls_, it is destroyed before them.
    if (port->consoleControls_) port->console_.emplace(*port->consoleControls_);
    return port;
}

bool PosixTerminalPort::write(std::string_view bytes)
{
    if (console_) return posix::writeToConsole(posix::terminalDescriptor(), bytes, *console_);
    return posix::writeAll(bytes);
}

bool PosixTerminalPort::readAvailable(std::string& bytes)
{
    // The string may already hold bytes; the old length marks where this read's input begins.
    const std::size_t before = bytes.size();
    const bool open = posix::readAvailable(bytes);
    if (console_) console_->translateInput(bytes, before);
    return open;
}

std::optional<std::size_t> PosixTerminalPort::writeAvailable(std::string_view bytes)
{
    return posix::writeAvailable(bytes);
}

bool PosixTerminalPort::waitForInput(std::chrono::milliseconds timeout)
{
    return posix::waitForInput(static_cast<int>(timeout.count()));
}

TerminalSize PosixTerminalPort::size() { return posix::terminalSize(); }

bool PosixTerminalPort::takeRedrawRequest() { return posix::takeRedrawRequest(); }

std::optional<std::uint8_t> PosixTerminalPort::lockKeys()
{
    // On an empty result TerminalDevice reports no locks and skips its 100 ms wake-ups to poll
    // them.
    if (!console_) return std::nullopt;
    return console_->lockKeys();
}

bool PosixTerminalPort::playTone(int frequencyHz, int durationTicks)
{
    // False makes TerminalDevice ring the terminal's bell instead.
    return console_ && console_->playTone(frequencyHz, durationTicks);
}

TerminalPort::Clock::time_point PosixTerminalPort::now() { return Clock::now(); }

LocalTime PosixTerminalPort::localTime() { return posix::localTime(); }

std::chrono::milliseconds PosixTerminalPort::sinceSecondBegan()
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The epoch began on a whole second, so the remainder is the time into this one: 12345678 ms
    // gives 678.
    return sinceEpoch % 1000;
}

void PosixTerminalPort::setLeaveBytes(std::string_view bytes) { posix::setLeaveBytes(bytes); }

void PosixTerminalPort::setResumeBytes(std::string_view bytes) { posix::setResumeBytes(bytes); }

void PosixTerminalPort::close(std::string_view leaveBytes) { posix::closeTerminal(leaveBytes); }

std::unique_ptr<TerminalDevice> openPlatformDevice()
{
    std::unique_ptr<TerminalPort> port = PosixTerminalPort::open();
    if (!port) return nullptr;
    return std::make_unique<TerminalDevice>(std::move(port), posix::localeIsUtf8(), posix::colourCount(),
                                            posix::terminalKeys(), escapeDelayFrom(std::getenv("ESCDELAY")));
}

}  // namespace rur
