/*
 * Checks the table that turns errno values into DOS error numbers, and the fallback for values it
 * does not list.
 */
#include "hostfs/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace rur {
namespace {

struct Case {
    int hostError;
    ErrorNumber expected;
};

TEST(HostErrors, EachHostFailureGivesItsDosNumber)
{
    const Case cases[] = {
        {ENOENT, 53},       {ENOTDIR, 76},      {EROFS, 70},   {EBUSY, 70},   {ETXTBSY, 70},
        {EAGAIN, 70},       {EACCES, 75},       {EPERM, 75},   {EISDIR, 75},  {ENOSPC, 61},
        {EDQUOT, 61},       {EFBIG, 61},        {EMFILE, 67},  {ENFILE, 67},  {ENAMETOOLONG, 64},
        {EINVAL, 64},       {EIO, 57},          {ENODEV, 68},  {ENXIO, 68},   {ENOMEDIUM, 71},
        {ENOMEM, 7},
    };
    // A listed error gives the same number at both steps; the step matters only for unlisted ones.
    for (const Case& c : cases) {
        EXPECT_EQ(errorNumberFor(c.hostError, HostStep::opening), c.expected) << "host error " << c.hostError;
        EXPECT_EQ(errorNumberFor(c.hostError, HostStep::transfer), c.expected) << "host error " << c.hostError;
    }
}

TEST(HostErrors, AnUnknownFailureIsAMissingFileWhenOpeningAndADiskFaultOtherwise)
{
    // ECONNRESET stands for any error that the table leaves out.
    EXPECT_EQ(errorNumberFor(ECONNRESET, HostStep::opening), err::fileNotFound);
    EXPECT_EQ(errorNumberFor(ECONNRESET, HostStep::transfer), err::deviceIoError);
}

TEST(HostErrors, TheTableNamesEveryHostErrorOnce)
{
    std::set<int> seen;
    for (const HostErrorMapping& mapping : hostErrorTable()) {
        // Two errno names can share one value, as EAGAIN and EWOULDBLOCK do on Linux, so the
        // numbers are compared; insert reports false for a repeat.
        EXPECT_TRUE(seen.insert(mapping.hostError).second) << "host error " << mapping.hostError;
    }
}

}  // namespace
}  // namespace rur
