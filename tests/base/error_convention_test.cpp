#include <gtest/gtest.h>

#include "base/error_convention.h"

namespace rur {
namespace {

TEST(ErrorConvention, AFailureStaysUntilAnotherOverwritesIt)
{
    ErrorNumber lastError = 0;
    const FailureRecorder record(lastError);
    EXPECT_TRUE(record(err::none));
    EXPECT_EQ(lastError, 0);
    EXPECT_FALSE(record(err::fileNotFound));
    EXPECT_TRUE(record(err::none));  // success does not clear it
    EXPECT_EQ(lastError, err::fileNotFound);
    EXPECT_FALSE(record(err::diskFull));
    EXPECT_EQ(lastError, err::diskFull);
}

TEST(ErrorConvention, AStepIsJudgedByWhatItLeavesInLastError)
{
    ErrorNumber lastError = err::diskFull;  // left over from before
    const FailureRecorder record(lastError);
    EXPECT_TRUE(stepSucceeds(lastError, [] {}));
    EXPECT_EQ(lastError, err::none);
    EXPECT_FALSE(stepSucceeds(lastError, [&] { record(err::pathNotFound); }));
    EXPECT_EQ(lastError, err::pathNotFound);
}

TEST(ErrorConvention, AStepThatAnswersForItselfIsTakenAtItsWord)
{
    ErrorNumber lastError = err::diskFull;
    bool ran = false;
    EXPECT_FALSE(stepSucceeds(lastError, [&] {
        ran = true;
        return false;
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(lastError, err::none);  // cleared before the step, and the step recorded nothing
    EXPECT_TRUE(stepSucceeds(lastError, [] { return true; }));
}

}  // namespace
}  // namespace rur
