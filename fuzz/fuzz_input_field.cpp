// Arbitrary key sequences into the path field: the editor may only ever
// write its typable cells and the cell before them (and the status row).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/text_console.h"
#include "fuzz_device.h"
#include "ui/input_field.h"
#include "ui/screen_state.h"

namespace {

bool mayChange(int row, int column)
{
    if (row == 10 && column >= 9 && column <= 69) return true;            // the field and the cell before it
    if (row == 21 && ((column >= 65 && column <= 67) || (column >= 71 && column <= 78))) return true;  // status row
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rur::fuzzing::FuzzDevice device(data, size);
    rur::ScreenState state;
    rur::TextConsole console(device, state.lastError);
    console.setScrollRegion();
    // A screen full of a sentinel so that any stray write shows.
    console.setColours(4, 2);
    for (int row = 1; row <= 25; ++row) {
        console.moveCursor(row, 1);
        console.write(std::string(80, '\x04'));
    }
    const rur::ScreenBuffer before = console.screen();

    rur::editField(state, console, 10, 10, 61, rur::LetterCase::upper);

    const rur::ScreenBuffer& after = console.screen();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (!mayChange(row, column) && !(after.at(row, column) == before.at(row, column))) std::abort();
        }
    }
    const int cursor = console.cursorColumn();
    if (console.cursorRow() != 10 || cursor < 10 || cursor > 70) std::abort();
    return 0;
}
