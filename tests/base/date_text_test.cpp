/*
 * Checks that month-day-year text is reordered to day.month.year with the year's last two digits,
 * so 2000 becomes 00.
 */
#include <gtest/gtest.h>

#include "base/date_text.h"

namespace rur {
namespace {

TEST(TodayText, DayMonthAndTwoDigitYearFromTheDateText)
{
    EXPECT_EQ(todayFromDateText("12-21-2024"), "21.12.24");
    EXPECT_EQ(todayFromDateText("01-05-2000"), "05.01.00");
    EXPECT_EQ(todayFromDateText("03-07-1991"), "07.03.91");
}

}  // namespace
}  // namespace rur
