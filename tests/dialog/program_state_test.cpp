/*
 * Pins what a default-constructed ProgramState holds before anything changes it: no error, no
 * abort request, the version text, two full 80-character rows, fixed table sizes and the text
 * colours.
 */
#include <gtest/gtest.h>

#include "dialog/program_state.h"

namespace rur {
namespace {

TEST(ProgramState, StartsAsTheProgramExpects)
{
    const ProgramState state;
    EXPECT_EQ(state.lastError, 0);
    EXPECT_FALSE(state.abortRequested);
    EXPECT_EQ(state.versionText, "5.5");
    EXPECT_EQ(state.patternRow, std::string(80, '\xB1'));
    EXPECT_EQ(state.blankRow, std::string(80, ' '));
    EXPECT_EQ(state.classTable.size(), 51u);
    EXPECT_EQ(state.pupilTable.size(), 42u);
    EXPECT_EQ(state.colours.textFg, 14);
    EXPECT_EQ(state.colours.textBg, 1);
}

}  // namespace
}  // namespace rur
