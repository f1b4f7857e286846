#include "hostfs/host_errors.h"

#include "hostfs/windows_errors.h"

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

}  // namespace rur
