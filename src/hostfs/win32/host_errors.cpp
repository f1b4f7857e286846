#include "hostfs/host_errors.h"

#include "hostfs/win32_errors.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

// On Windows the host's error codes are those of GetLastError.
namespace rur {

std::span<const HostErrorMapping> hostErrorTable()
{
    return windowsErrorTable();
}

ErrorNumber errorNumberFor(int hostError, HostStep step)
{
    return errorNumberForWindowsError(hostError, step);
}

int lastStandardStreamError()
{
    // The C runtime keeps the system's code of its failed write beside errno.
    return static_cast<int>(_doserrno);
}

const PlatformErrors& platformErrors()
{
    static constexpr PlatformErrors errors{ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                                           ERROR_ACCESS_DENIED,  ERROR_INVALID_HANDLE,  ERROR_DISK_FULL};
    return errors;
}

}  // namespace rur
