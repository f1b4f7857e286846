#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "console/key.h"

// What every console device does alike, whatever it runs on.
namespace rur::device {

// The smallest terminal or window the screen fits: row 25 stays blank in
// this program. A smaller one shows the note below instead.
inline constexpr int minimumColumns = 80;
inline constexpr int minimumRows = 24;

// Whether the screen fits a terminal or window of this many rows and columns.
constexpr bool screenFits(int rows, int columns) { return rows >= minimumRows && columns >= minimumColumns; }

// Keys typed while only the note below is shown, or while the window is too
// small and the note is about to replace the screen, would answer a screen
// the user cannot see: the device drops them.
constexpr bool typingBlind(bool onlyTooSmallShown, bool fits) { return onlyTooSmallShown || !fits; }

// Shown alone while the window is smaller, in UTF-8 and for a terminal
// without it.
inline constexpr std::string_view tooSmallText =
    "Fenster zu klein: bitte auf mindestens 80\xc3\x97" "24 Zeichen vergr\xc3\xb6\xc3\x9f" "ern.";
inline constexpr std::string_view tooSmallAsciiText =
    "Fenster zu klein: bitte auf mindestens 80x24 Zeichen vergroessern.";

// While the program works between key polls, what it draws reaches the
// user at most this often and at least this soon.
inline constexpr std::chrono::microseconds frameInterval{33'333};

// A key wait sleeps until just after the clock's next second has begun, so
// that the clock on the screen moves on time and the program idles between.
constexpr std::chrono::milliseconds untilNextSecond(std::chrono::milliseconds sinceSecondBegan)
{
    return std::chrono::milliseconds{1000} - sinceSecondBegan + std::chrono::milliseconds{1};
}

// The keys read from the device and not yet taken, oldest first.
class KeyQueue {
public:
    void push(Key key) { keys_.push_back(key); }
    std::optional<Key> take()
    {
        if (keys_.empty()) return std::nullopt;
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    bool empty() const { return keys_.empty(); }

private:
    std::deque<Key> keys_;
};

}  // namespace rur::device
