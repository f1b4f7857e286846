#pragma once

#include <cstdint>
#include <optional>

#include "console/key.h"
#include "console/screen_buffer.h"

namespace rur {

struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What sits under TextConsole: the real terminal, or a scripted one in tests.
// The device never draws on its own; it shows what present() hands it.
class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;

    // Brings the user's screen up to date with `screen`.
    virtual void present(const ScreenBuffer& screen) = 0;
    // The program has drawn a part of `screen` while it works. A device that
    // shows it live brings the user's screen up to date when a frame is due,
    // so that work between two key polls is seen as it goes, without a frame
    // for every change.
    virtual void update(const ScreenBuffer&) {}
    // Never waits. When the terminal is gone (hung up, end of input) there
    // is no key to wait for ever again: the device restores what it can and
    // ends the process with status 1 here or in waitForInput, so a key wait
    // does not return then.
    virtual std::optional<Key> pollKey() = 0;
    // Sleeps until a key may be there or the clock's next second has begun,
    // so that key waits redraw the clock when it changes and idle otherwise.
    virtual void waitForInput() = 0;
    virtual std::uint8_t lockKeyState() = 0;
    virtual bool isMonochrome() = 0;
    virtual LocalTime localTime() = 0;
    // Never blocks.
    virtual void playTone(int frequencyHz, int durationTicks) = 0;
};

}  // namespace rur
