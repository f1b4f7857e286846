/*
 * Translates errno values into the program's own error numbers. One constant table holds the
 * pairs; it is handed out whole as a span and also searched for a single code, together with the
 * step that failed. The remaining functions give portable callers the last stream error and a few
 * raw errno values to compare against.
 */
#include "hostfs/host_errors.h"

#include <array>
#include <cerrno>

namespace rur {
namespace {

// The last two guarded codes are not in POSIX, so their rows drop out where the platform lacks
// them; to_array takes the length from whatever rows remain.
constexpr auto table = std::to_array<HostErrorMapping>({
    {ENOENT, err::fileNotFound},
    {ENOTDIR, err::pathNotFound},
    {ELOOP, err::pathNotFound},
    {EROFS, err::permissionDenied},
    {ETXTBSY, err::permissionDenied},
    {EBUSY, err::permissionDenied},
    {EAGAIN, err::permissionDenied},  // a lock held by another program
    {EDEADLK, err::permissionDenied},
    {ENOLCK, err::permissionDenied},
    {EACCES, err::pathFileAccessError},
    {EPERM, err::pathFileAccessError},
    {EISDIR, err::pathFileAccessError},
    {ENOSPC, err::diskFull},
    {EDQUOT, err::diskFull},
    {EFBIG, err::diskFull},
    {EMFILE, err::tooManyFiles},
    {ENFILE, err::tooManyFiles},
    {ENAMETOOLONG, err::badFileName},
    {EINVAL, err::badFileName},
    {EILSEQ, err::badFileName},
    {EIO, err::deviceIoError},
    {ENODEV, err::deviceUnavailable},
    {ENXIO, err::deviceUnavailable},
#ifdef ENOMEDIUM
    {ENOMEDIUM, err::diskNotReady},
#endif
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, err::diskMediaError},
#endif
    {ENOMEM, err::outOfMemory},
});

}  // namespace

std::span<const HostErrorMapping> hostErrorTable()
{
    return table;
}

ErrorNumber errorNumberFor(int hostError, HostStep step)
{
    return errorNumberIn(table, hostError, step);
}

int lastStandardStreamError()
{
    // Must be called straight after the failed stream operation, since a later library call may
    // overwrite errno.
    return errno;
}

const PlatformErrors& platformErrors()
{
    static constexpr PlatformErrors errors{ENOENT, ENOTDIR, EISDIR, EACCES, EBADF, ENOSPC};
    return errors;
}

}  // namespace rur
