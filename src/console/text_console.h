#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_convention.h"
#include "console/console_device.h"
#include "console/key.h"
#include "console/screen_buffer.h"

namespace rur {

// The 80 x 25 PC text screen as the program sees it. The buffer here is the
// one truth of what the screen shows; the device only mirrors it. Operations
// that get a value out of range change nothing and leave 5 in lastError.
class TextConsole {
public:
    TextConsole(ConsoleDevice& device, ErrorNumber& lastError);

    void moveCursor(int row, int column);
    void showCursor(bool visible);
    void setColours(int foreground, int background);
    void write(std::string_view text);
    // Also offers the screen to the device (ConsoleDevice::update).
    void writeLine(std::string_view text);
    void tabTo(int column);
    void setScrollRegion(int top, int bottom);
    void setScrollRegion();  // the whole screen, rows 1 to 25
    void clearRegion();
    int cursorRow() const;
    int cursorColumn() const;
    std::uint8_t readCellChar(int row, int column) const;

    std::optional<Key> pollKey();
    std::uint8_t lockKeyState();
    bool isMonochrome();
    std::string timeText();  // HH:MM:SS
    std::string dateText();  // MM-DD-YYYY
    void playTone(int frequencyHz, int durationTicks);

    // For key waits: after a pass that found no key, shows the screen and
    // sleeps until a key may be there or the clock's next second.
    void waitForInput();
    // Brings the terminal up to date (done before every key poll as well).
    void flush();

    const ScreenBuffer& screen() const { return screen_; }
    std::uint8_t attributeInForce() const { return attribute_; }
    int scrollTop() const { return scrollTop_; }
    int scrollBottom() const { return scrollBottom_; }

private:
    void putCharacter(std::uint8_t code);
    void lineBreak();
    void scrollUp();
    bool inRegionOrLastRow(int row) const;

    ConsoleDevice& device_;
    FailureRecorder record_;
    ScreenBuffer screen_;
    std::uint8_t attribute_ = 0x07;
    bool breakPending_ = false;  // a write filled column 80
    int scrollTop_ = 1;
    int scrollBottom_ = 24;
};

}  // namespace rur
