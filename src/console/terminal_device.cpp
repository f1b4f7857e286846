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

TerminalDevice::TerminalDevice(std::unique_ptr<TerminalPort> port, bool utf8, int colours, TerminalKeys keys,
                               std::chrono::milliseconds escapePause)
    : port_(std::move(port)), decoder_(utf8, keys, escapePause), keyboardLeave_(keyboardGiveBack(keys))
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
    flush();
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
    lastPresent_ = port_->now();
    if (gone_) return;
    if (!unsent_.empty()) {
        send({});
        if (!unsent_.empty()) {
            leftOut_ = screen;  // the terminal is behind: this frame waits
            return;
        }
    }
    leftOut_.reset();
    std::string bytes = renderer_.render(screen, terminal_);
    if (bytes.empty()) return;
    send(std::move(bytes));
    port_->setLeaveBytes(leaveBytes());
}

void TerminalDevice::send(std::string bytes)
{
    if (gone_) return;
    unsent_ += bytes;
    if (unsent_.empty()) return;
    // The screen is shown also while a class's files are written: a terminal
    // that went away ends the program only at the next key poll or wait,
    // which come between classes.
    const std::optional<std::size_t> taken = port_->writeAvailable(unsent_);
    if (!taken) {
        gone_ = true;
        unsent_.clear();
        return;
    }
    unsent_.erase(0, *taken);
}

void TerminalDevice::flush()
{
    if (gone_) return;
    if (leftOut_) unsent_ += renderer_.render(*leftOut_, terminal_);
    leftOut_.reset();
    if (unsent_.empty()) return;
    if (!port_->write(unsent_)) gone_ = true;
    unsent_.clear();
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
    // A key begun blind is dropped whole, also when it ends in sight.
    bool carried = blind_ && decoder_.pending();
    blind_ = typingBlind();
    auto since = sinceLastByte();
    for (const char byte : bytes) {
        for (const Key& key : decoder_.feed(static_cast<std::uint8_t>(byte), since)) {
            if (!blind_ && !carried) keys_.push(key);
        }
        if (!decoder_.pending()) carried = false;
        since = milliseconds{0};
    }
    lastByte_ = port_->now();
}

bool TerminalDevice::typingBlind()
{
    const TerminalSize size = port_->size();
    return device::typingBlind(renderer_.showsOnlyTooSmall(), device::screenFits(size.rows, size.columns));
}

std::optional<Key> TerminalDevice::pollKey()
{
    readInput();
    if (keys_.empty() && decoder_.escapePending() && sinceLastByte() < decoder_.pause()) {
        // A lone ESC: wait out the rest of the pause for a sequence behind it,
        // so that this poll already tells the ESC key (the conversion polls
        // only once a class, and the ESC must stop it before the next).
        if (!port_->waitForInput(decoder_.pause() - sinceLastByte() + milliseconds{1})) terminalGone();
        readInput();
    }
    if (keys_.empty() && decoder_.pending()) {
        for (const Key& key : decoder_.timeout(sinceLastByte())) {
            if (!blind_) keys_.push(key);
        }
    }
    return keys_.take();
}

void TerminalDevice::waitForInput()
{
    // What the user answers must be on the screen.
    flush();
    if (gone_) terminalGone();
    if (!keys_.empty()) return;
    milliseconds timeout = device::untilNextSecond(port_->sinceSecondBegan());
    if (decoder_.pending()) {
        timeout = std::min(timeout, std::max(decoder_.pause() - sinceLastByte() + milliseconds{1}, milliseconds{0}));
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
    send("\a");
}

}  // namespace rur
