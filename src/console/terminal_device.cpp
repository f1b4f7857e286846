#include "console/terminal_device.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/posix_terminal.h"

namespace rur {
namespace {

using std::chrono::milliseconds;

// Where lock keys can be read, their letters follow them this closely.
constexpr milliseconds lockPollInterval{100};
// While the program works, what it draws reaches the terminal this soon.
constexpr std::chrono::microseconds frameInterval{33'333};

TerminalCapabilities currentSize(TerminalCapabilities terminal)
{
    const posix::TerminalSize size = posix::terminalSize();
    terminal.rows = size.rows;
    terminal.columns = size.columns;
    return terminal;
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::open()
{
    if (!posix::openTerminal()) return nullptr;
    TerminalCapabilities terminal;
    terminal.utf8 = posix::localeIsUtf8();
    terminal.colours = posix::colourCount();
    terminal = currentSize(terminal);
    const bool locksReadable = posix::keyboardLocks().has_value();
    return std::unique_ptr<TerminalDevice>(new TerminalDevice(terminal, locksReadable));
}

TerminalDevice::TerminalDevice(const TerminalCapabilities& terminal, bool locksReadable)
    : decoder_(terminal.utf8), terminal_(terminal), locksReadable_(locksReadable)
{
}

TerminalDevice::~TerminalDevice() { restore(); }

void TerminalDevice::restore()
{
    if (!open_) return;
    open_ = false;
    posix::closeTerminal(renderer_.leave());
}

void TerminalDevice::terminalGone()
{
    restore();
    std::exit(EXIT_FAILURE);
}

void TerminalDevice::present(const ScreenBuffer& screen)
{
    if (posix::takeRedrawRequest()) {
        terminal_ = currentSize(terminal_);
        renderer_.invalidate();
    }
    const std::string bytes = renderer_.render(screen, terminal_);
    lastPresent_ = Clock::now();
    if (bytes.empty()) return;
    if (!posix::writeAll(bytes)) terminalGone();
    posix::setLeaveBytes(renderer_.leave());
}

void TerminalDevice::update(const ScreenBuffer& screen)
{
    if (Clock::now() - lastPresent_ >= frameInterval) present(screen);
}

void TerminalDevice::readInput()
{
    std::string bytes;
    if (!posix::readAvailable(bytes)) terminalGone();
    if (bytes.empty()) return;
    const Clock::time_point now = Clock::now();
    auto since = std::chrono::duration_cast<milliseconds>(now - lastByte_);
    for (const char byte : bytes) {
        for (const Key& key : decoder_.feed(static_cast<std::uint8_t>(byte), since)) keys_.push_back(key);
        since = milliseconds{0};
    }
    lastByte_ = now;
}

std::optional<Key> TerminalDevice::pollKey()
{
    readInput();
    if (keys_.empty() && decoder_.escapePending()) {
        // A lone ESC: wait out the rest of the pause for a sequence behind it,
        // so that this poll already tells the ESC key (the conversion polls
        // only once a class, and the ESC must stop it before the next).
        const auto idle = std::chrono::duration_cast<milliseconds>(Clock::now() - lastByte_);
        if (idle < KeyDecoder::escapePause) {
            const milliseconds rest = KeyDecoder::escapePause - idle + milliseconds{1};
            if (!posix::waitForInput(static_cast<int>(rest.count()))) terminalGone();
            readInput();
        }
    }
    if (keys_.empty() && decoder_.pending()) {
        const auto idle = std::chrono::duration_cast<milliseconds>(Clock::now() - lastByte_);
        for (const Key& key : decoder_.timeout(idle)) keys_.push_back(key);
    }
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalDevice::waitForInput()
{
    if (!keys_.empty()) return;
    // Wake just after the clock's next second, so the clock on screen moves on time.
    const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    milliseconds timeout = milliseconds{1000} - sinceEpoch % 1000 + milliseconds{1};
    if (decoder_.pending()) {
        const auto idle = std::chrono::duration_cast<milliseconds>(Clock::now() - lastByte_);
        timeout = std::min(timeout, std::max(KeyDecoder::escapePause - idle + milliseconds{1}, milliseconds{0}));
    }
    if (locksReadable_) timeout = std::min(timeout, lockPollInterval);
    if (!posix::waitForInput(static_cast<int>(timeout.count()))) terminalGone();
}

std::uint8_t TerminalDevice::lockKeyState()
{
    if (!locksReadable_) return 0;
    return posix::keyboardLocks().value_or(0);
}

bool TerminalDevice::isMonochrome() { return terminal_.colours < 8; }

LocalTime TerminalDevice::localTime() { return posix::localTime(); }

void TerminalDevice::playTone(int, int)
{
    // The terminal's bell is the one sound it has; pitch and length are its own.
    posix::writeAll("\a");
}

void TerminalDevice::disableSoftKeys()
{
    // Function keys already arrive as extended keys and insert no text.
}

}  // namespace rur
