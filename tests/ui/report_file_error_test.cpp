/*
 * Checks the sentence chosen for an error number, and then the whole course of reporting one: show
 * the sentence, wait for a key and tidy up. Afterwards the error number is 0, no file is open and
 * the screen scrolls as a whole again; only an ESC leaves a trace, in abortRequested.
 */
#include <gtest/gtest.h>

#include "base/cp437.h"
#include "hostfs/native/native_host.h"
#include "support/file_error_messages.h"
#include "support/screen_text.h"
#include "support/scripted_device.h"
#include "ui/report_file_error.h"

namespace rur {
namespace {

TEST(FileErrorText, EveryNumberToItsSentence)
{
    for (const auto& [number, text] : testing::namedFileErrorMessages()) {
        EXPECT_EQ(cp437::toUtf8(fileErrorText(number)), text) << number;
    }
    // Numbers without a sentence of their own. A number from 0 up has a blank before it, and a
    // minus sign takes that blank's place.
    const std::pair<ErrorNumber, const char*> cases[] = {
        {62, "Systemfehler Nr. 62!"},
        {67, "Systemfehler Nr. 67!"},
        {0, "Systemfehler Nr. 0!"},
        {-5, "Systemfehler Nr.-5!"},
        {5, "Systemfehler Nr. 5!"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(cp437::toUtf8(fileErrorText(number)), text) << number;
    EXPECT_EQ(fileErrorText(62).size(), 20u);
}

class ReportFileErrorTest : public ::testing::Test {
protected:
    testing::ScriptedDevice device;
    ScreenState state;
    // Members are set up in the order they are declared, so device and state must stand before the
    // console that is built from them.
    TextConsole console{device, state.lastError};
    host::NativeHost native;
    DosFiles files{native};

    void SetUp() override { console.setColours(state.colours.textFg, state.colours.textBg); }
};

TEST_F(ReportFileErrorTest, ShowsTheTextThenLeavesACleanState)
{
    // An open file, so that a count of 0 after the report means it was closed there.
    ASSERT_TRUE(files.openTextForWriting("/tmp/rur-s-report-test.tmp").has_value());
    console.setScrollRegion(8, 18);
    state.lastError = err::diskFull;
    device.type("x");

    // The argument is the field that the call resets to 0, yet the row shown must carry the
    // sentence for a full disk.
    reportFileError(state, console, files, state.lastError);

    EXPECT_EQ(state.lastError, 0);
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_FALSE(state.abortRequested);
    EXPECT_EQ(device.tones.size(), 1u);
    EXPECT_EQ(testing::rowText(console, 24), std::string(80, ' '));
    EXPECT_EQ(console.scrollTop(), 1);
    EXPECT_EQ(console.scrollBottom(), 25);
    // The message stood on row 24 while the key was awaited.
    EXPECT_EQ(testing::cellsText(device.lastPresented, 24, 1, 34), "  Diskette bzw. Festplatte voll!  ");
    EXPECT_EQ(testing::cellsText(device.lastPresented, 24, 72, 79), " Taste! ");
    std::remove("/tmp/rur-s-report-test.tmp");
}

TEST_F(ReportFileErrorTest, EscAtTheMessageReturnsWithAbortRequested)
{
    state.lastError = err::fileNotFound;
    device.press(Key{27, false});
    reportFileError(state, console, files, state.lastError);
    EXPECT_TRUE(state.abortRequested);
    EXPECT_EQ(state.lastError, 0);
}

}  // namespace
}  // namespace rur
