#pragma once

// The host of the platform the program is built for.
#ifdef _WIN32
#include "hostfs/windows_host.h"
namespace rur::host {
using NativeHost = WindowsHost;
}
#else
#include "hostfs/posix_host.h"
namespace rur::host {
using NativeHost = PosixHost;
}
#endif
