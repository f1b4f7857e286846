#pragma once

#include <span>

#include "hostfs/host_errors.h"

namespace rur {

// The one table from Windows error codes (GetLastError) to the program's
// error numbers. The codes descend from the DOS ones, so most map as DOS
// mapped them. Plain numbers, so the table is checked on every platform.
std::span<const HostErrorMapping> windowsErrorTable();

// An unknown refusal to open reads as "file not found", an unknown fault
// while reading, writing or closing as a disk fault, as for errno.
ErrorNumber errorNumberForWindowsError(int windowsError, HostStep step);

}  // namespace rur
