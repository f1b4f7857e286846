/*
 * Checks the turning of a month-day-year text into day.month.year, the values of a fresh
 * ProgramState, and how FailureRecorder keeps the last failure in a variable its caller owns.
 */
#include <gtest/gtest.h>

#include "frame/error_convention.h"
#include "frame/program_state.h"

namespace rur {
namespace {

TEST(TodayText, DayMonthAndTwoDigitYearFromTheDateText)
{
    EXPECT_EQ(todayFromDateText("12-21-2024"), "21.12.24");
    // Leading zeros stay and the century is dropped, so 2000 ends as 00.
    EXPECT_EQ(todayFromDateText("01-05-2000"), "05.01.00");
    EXPECT_EQ(todayFromDateText("03-07-1991"), "07.03.91");
}

TEST(ProgramState, StartsAsTheProgramExpects)
{
    const ProgramState state;
    EXPECT_EQ(state.lastError, 0);
    EXPECT_FALSE(state.abortRequested);
    EXPECT_EQ(state.versionText, "5.5");
    EXPECT_EQ(state.patternRow, std::string(80, '\xB1'));
    EXPECT_EQ(state.blankRow, std::string(80, ' '));
    EXPECT_TRUE(state.programDirPrefix.empty());
    EXPECT_TRUE(state.dataDirPrefix.empty());
    EXPECT_EQ(state.classTable.size(), 51u);
    EXPECT_EQ(state.pupilTable.size(), 42u);
    EXPECT_EQ(state.colours.textFg, 14);
    EXPECT_EQ(state.colours.textBg, 1);
}

TEST(ErrorConvention, AFailureStaysUntilAnotherOverwritesIt)
{
    ErrorNumber lastError = 0;
    // The recorder writes through to lastError, so its effect is read there; its result speaks of
    // the current call alone, true for err::none even while an older failure stands.
    const FailureRecorder record(lastError);
    EXPECT_TRUE(record(err::none));
    EXPECT_EQ(lastError, 0);
    EXPECT_FALSE(record(err::fileNotFound));
    EXPECT_TRUE(record(err::none));  // success does not clear it
    EXPECT_EQ(lastError, err::fileNotFound);
    EXPECT_FALSE(record(err::diskFull));
    EXPECT_EQ(lastError, err::diskFull);
}

}  // namespace
}  // namespace rur
