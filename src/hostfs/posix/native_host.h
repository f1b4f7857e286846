#pragma once

// The host of this platform, included as "hostfs/native/native_host.h": the
// build links that name to the platform's folder.
#include "hostfs/posix/host.h"

namespace rur::host {
using NativeHost = PosixHost;
}
