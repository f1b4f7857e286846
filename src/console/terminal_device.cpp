#include "console/terminal_device.h"

#include <algorithm>
#include <cstdlib>
#include <string>


namespace rur {
namespace {

using std::chrono::milliseconds;

TerminalCapabilities withSize(TerminalCapabilities terminal, TerminalSize size)
{
    terminal.rows = size.rows;
    terminal.columns = size.columns;
    return terminal;
}

}  // namespace

TerminalDevice::TerminalDevice(std::unique_ptr<TerminalPort> port, bool utf8, int colours, TerminalKeys keys)
    : port_(std::move(port)), decoder_(utf8, keys), keyboardLeave_(keyboardGiveBack(keys))
{
    const std::string setUp = keyboardSetUp(keys);
    port_->write(setUp);
    port_->setResumeBytes(setUp);
    port_->setLeaveBytes(leaveBytes());
    terminal_.utf8 = utf8;
    terminal_.colours = colours;
    terminal_ = withSize(terminal_, port_->size());
    locksReadable_ = port_->lockKeys().has_value();
    lastByte_ = port_->now();
    lastPresent_ = lastByte_;
}

TerminalDevice::~TerminalDevice() { restore(); }

void TerminalDevice::restore()
{
    if (!open_) return;
    open_ = false;
    port_->close(leaveBytes());
}

void TerminalDevice::terminalGone()
{
    restore();
    std::exit(EXIT_FAILURE);
}

void TerminalDevice::present(const ScreenBuffer& screen)
{
    if (port_->takeRedrawRequest()) {
        terminal_ = withSize(terminal_, port_->size());
        renderer_.invalidate();
    }
    const std::string bytes = renderer_.render(screen, terminal_);
    lastPresent_ = port_->now();
    if (bytes.empty() || gone_) return;
    // The screen is shown also while a class's files are written: end only
    // at the next key poll or wait, which come between classes.
    if (!port_->write(bytes)) {
        gone_ = true;
        return;
    }
    port_->setLeaveBytes(leaveBytes());
}

void TerminalDevice::update(const ScreenBuffer& screen)
{
    if (port_->now() - lastPresent_ >= device::frameInterval) present(screen);
}

std::string TerminalDevice::leaveBytes() const { return keyboardLeave_ + renderer_.leave(); }

milliseconds TerminalDevice::sinceLastByte()
{
    return std::chrono::duration_cast<milliseconds>(port_->now() - lastByte_);
}

void TerminalDevice::readInput()
{
    std::string bytes;
    if (gone_ || !port_->readAvailable(bytes)) terminalGone();
    if (bytes.empty()) return;
    auto since = sinceLastByte();
    for (const char byte : bytes) {
        for (const Key& key : decoder_.feed(static_cast<std::uint8_t>(byte), since)) keys_.push(key);
        since = milliseconds{0};
    }
    lastByte_ = port_->now();
}

std::optional<Key> TerminalDevice::pollKey()
{
    readInput();
    if (keys_.empty() && decoder_.escapePending() && sinceLastByte() < KeyDecoder::escapePause) {
        // A lone ESC: wait out the rest of the pause for a sequence behind it,
        // so that this poll already tells the ESC key (the conversion polls
        // only once a class, and the ESC must stop it before the next).
        if (!port_->waitForInput(KeyDecoder::escapePause - sinceLastByte() + milliseconds{1})) terminalGone();
        readInput();
    }
    if (keys_.empty() && decoder_.pending()) {
        for (const Key& key : decoder_.timeout(sinceLastByte())) keys_.push(key);
    }
    return keys_.take();
}

void TerminalDevice::waitForInput()
{
    if (gone_) terminalGone();
    if (!keys_.empty()) return;
    milliseconds timeout = device::untilNextSecond(port_->sinceSecondBegan());
    if (decoder_.pending()) {
        timeout = std::min(timeout, std::max(KeyDecoder::escapePause - sinceLastByte() + milliseconds{1}, milliseconds{0}));
    }
    if (locksReadable_) timeout = std::min(timeout, lockPollInterval);
    if (!port_->waitForInput(timeout)) terminalGone();
}

std::uint8_t TerminalDevice::lockKeyState()
{
    if (!locksReadable_) return 0;
    return port_->lockKeys().value_or(0);
}

bool TerminalDevice::isMonochrome() { return terminal_.colours < 8; }

LocalTime TerminalDevice::localTime() { return port_->localTime(); }

void TerminalDevice::playTone(int frequencyHz, int durationTicks)
{
    if (port_->playTone(frequencyHz, durationTicks)) return;
    // The terminal's bell is the one sound it has; pitch and length are its own.
    port_->write("\a");
}

}  // namespace rur
