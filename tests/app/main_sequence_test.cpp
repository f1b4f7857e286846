#include <gtest/gtest.h>

#include "app/main_sequence.h"
#include "daten_builder/scratch_directory.h"
#include "support/recording_hold.h"
#include "support/screen_text.h"
#include "hostfs/native/native_host.h"
#include "support/scripted_device.h"

namespace rur {
namespace {

using testing::cellsText;
using testing::rowText;

TEST(MainSequence, EscAtTheFirstInputEndsWithRow24BlankAndTheCursorAtRow23)
{
    testdata::ScratchDirectory scratch;
    testdata::WorkingDirectory cwd(scratch.path());
    testing::ScriptedDevice device;
    device.clock = {2024, 12, 21, 8, 30, 0};
    device.press(Key{27, false});
    ProgramState state;
    TextConsole console(device, state.lastError);
    host::NativeHost native;
    DosFiles files(native);

    testing::RecordingHold interruptions;
    EXPECT_EQ(runMainSequence(state, console, files, interruptions), ConversionOutcome::cancelled);

    EXPECT_EQ(state.todayText, "21.12.24");
    EXPECT_EQ(cellsText(console, 21, 3, 10), "21.12.24");
    EXPECT_EQ(cellsText(console, 3, 31, 49), "  V E L D A   P C  ");
    // The path dialog's window is still there; its help text is gone.
    EXPECT_EQ(cellsText(console, 9, 8, 9), "╔═");
    EXPECT_EQ(rowText(console, 24), std::string(80, ' '));
    // Blanks in the colours in force, which ESC left at the field's: blue.
    for (int column = 1; column <= 78; ++column) EXPECT_EQ(backgroundOf(testing::attributeAt(console, 24, column)), 1);
    EXPECT_EQ(rowText(console, 25), std::string(80, ' '));
    EXPECT_EQ(console.cursorRow(), 23);
    EXPECT_EQ(console.cursorColumn(), 1);
    // No FARBEN.DAT: a failure nobody is told of, and no screen step went
    // out of range.
    EXPECT_EQ(state.lastError, err::none);
    EXPECT_EQ(files.openCount(), 0);
    // The terminal was brought up to date at the end.
    EXPECT_EQ(device.lastPresented, console.screen());
}

}  // namespace
}  // namespace rur
