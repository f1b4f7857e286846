#include "hostfs/win32_errors.h"

#include <gtest/gtest.h>

#include <set>

namespace rur {
namespace {

struct Case {
    int windowsError;
    ErrorNumber expected;
};

TEST(WindowsErrors, EachWindowsFailureGivesItsDosNumber)
{
    const Case cases[] = {
        {2, 53},    // file not found
        {3, 76},    // path not found
        {161, 76},  // bad path name
        {267, 76},  // a file where a directory is expected
        {53, 76},   // a network path that is not there
        {4, 67},    // too many open files
        {5, 75},    // access denied
        {19, 70},   // write protect
        {32, 70},   // sharing violation
        {33, 70},   // lock violation
        {8, 7},     // not enough memory
        {15, 68},   // invalid drive
        {21, 71},   // drive not ready
        {1112, 71}, // no medium in the drive
        {23, 72},   // CRC error on the disk
        {27, 72},   // sector not found
        {29, 57},   // write fault
        {30, 57},   // read fault
        {31, 57},   // general failure
        {39, 61},   // disk full (handle)
        {112, 61},  // disk full
        {223, 61},  // file too large
        {123, 64},  // invalid name
        {206, 64},  // name too long
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorNumberForWindowsError(c.windowsError, HostStep::opening), c.expected)
            << "Windows error " << c.windowsError;
        EXPECT_EQ(errorNumberForWindowsError(c.windowsError, HostStep::transfer), c.expected)
            << "Windows error " << c.windowsError;
    }
}

TEST(WindowsErrors, AnUnknownFailureIsAMissingFileWhenOpeningAndADiskFaultOtherwise)
{
    constexpr int connectionReset = 10054;
    EXPECT_EQ(errorNumberForWindowsError(connectionReset, HostStep::opening), err::fileNotFound);
    EXPECT_EQ(errorNumberForWindowsError(connectionReset, HostStep::transfer), err::deviceIoError);
}

TEST(WindowsErrors, TheTableNamesEveryWindowsErrorOnce)
{
    std::set<int> seen;
    for (const HostErrorMapping& mapping : windowsErrorTable()) {
        EXPECT_TRUE(seen.insert(mapping.hostError).second) << "Windows error " << mapping.hostError;
    }
}

}  // namespace
}  // namespace rur
