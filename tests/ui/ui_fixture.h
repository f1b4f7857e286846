#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "support/screen_text.h"
#include "support/scripted_device.h"
#include "ui/screen_state.h"

namespace rur::testing {

// A blank screen in normal text, as the start-up leaves it.
class UiTest : public ::testing::Test {
protected:
    ScriptedDevice device;
    ScreenState state;
    TextConsole console{device, state.lastError};

    void SetUp() override { clearScreen(); }

    void clearScreen()
    {
        console.setColours(state.colours.textFg, state.colours.textBg);
        console.clearRegion();
    }

    // Every cell of rows 1 to 25 holds `code`, in the colours in force.
    void fillScreen(char code)
    {
        for (int row = 1; row <= screenRows; ++row) {
            console.moveCursor(row, 1);
            console.write(std::string(screenColumns, code));
        }
    }

    void writeAt(int row, int column, std::string_view text)
    {
        console.moveCursor(row, column);
        console.write(text);
    }

    std::uint8_t normal() const { return attributeOf(state.colours.textFg, state.colours.textBg); }
    std::uint8_t highlight() const { return attributeOf(state.colours.highlightFg, state.colours.textBg); }
};

// `text` (UTF-8) `count` times.
inline std::string repeat(std::string_view text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out.append(text);
    return out;
}

}  // namespace rur::testing
