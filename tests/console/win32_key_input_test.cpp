#include "console/win32_key_input.h"

#include <gtest/gtest.h>

#include <string>

namespace rur {
namespace {

const ConsoleKeyEvent letterA{'A', 30, u'a', 0};
const ConsoleKeyEvent escape{winkey::escape, 1, u'\x1b', 0};
const ConsoleKeyEvent up{winkey::up, 72, 0, winkey::enhanced};

// Everything the input holds, oldest first, as the program would take it.
std::string taken(ConsoleKeyInput& input)
{
    std::string keys;
    while (const std::optional<Key> key = input.take()) {
        keys += key->extended ? "x" + std::to_string(key->code) : std::string(1, static_cast<char>(key->code));
    }
    return keys;
}

TEST(Win32KeyInput, AKeyComesOnceForEachRepeat)
{
    ConsoleKeyInput input;
    input.keyEvent(letterA, 3);
    input.keyEvent(escape, 0);  // a count of 0 is still the one key
    EXPECT_EQ(taken(input), "aaa\x1b");
    EXPECT_TRUE(input.empty());
}

TEST(Win32KeyInput, KeysTypedWhileTheWindowIsTooSmallAreDropped)
{
    ConsoleKeyInput input;
    // Made smaller: the note is not drawn yet, but the screen is gone.
    input.windowFits(false);
    input.keyEvent(letterA, 1);
    input.keyEvent(escape, 1);
    EXPECT_EQ(taken(input), "");
    // The note alone on the window.
    input.shownOnlyTooSmall(true);
    input.keyEvent(up, 2);
    EXPECT_EQ(taken(input), "");
    // Large enough again, but until the screen is drawn the note still shows.
    input.windowFits(true);
    input.keyEvent(escape, 1);
    EXPECT_EQ(taken(input), "");
    input.shownOnlyTooSmall(false);
    input.keyEvent(letterA, 1);
    input.keyEvent(up, 1);
    EXPECT_EQ(taken(input), "ax72");
}

}  // namespace
}  // namespace rur
