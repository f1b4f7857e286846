/*
 * Checks that a FailureRecorder stores each failure in the ErrorNumber it was built on and returns
 * whether the step succeeded, while a success leaves the stored number alone.
 */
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

}  // namespace
}  // namespace rur
