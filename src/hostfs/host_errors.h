#pragma once

#include <span>

#include "base/error_numbers.h"

namespace rur {

// What the program was doing when the host refused.
enum class HostStep {
    opening,   // an unknown refusal to open reads as "file not found"
    transfer,  // an unknown fault while reading, writing or closing reads as a disk fault
};

struct HostErrorMapping {
    int hostError;
    ErrorNumber errorNumber;
};

// The number `table` gives for a host's code; a code it does not know as
// `step` says.
inline ErrorNumber errorNumberIn(std::span<const HostErrorMapping> table, int hostError, HostStep step)
{
    for (const HostErrorMapping& mapping : table) {
        if (mapping.hostError == hostError) return mapping.errorNumber;
    }
    return step == HostStep::opening ? err::fileNotFound : err::deviceIoError;
}

// The one table from host error codes to the program's error numbers.
std::span<const HostErrorMapping> hostErrorTable();

// A missing file is 53; the file layer turns it into 76 when the directory
// of the file is missing too.
ErrorNumber errorNumberFor(int hostError, HostStep step);

// The host's code for why the C library's last write or flush failed, as
// for standard output: errno on POSIX, the system's own code on Windows.
int lastStandardStreamError();

// The codes of this platform's host for the failures that the in-memory
// host gives of itself, so that it speaks the platform's language.
struct PlatformErrors {
    int notFound;
    int notDirectory;
    int isDirectory;
    int accessDenied;
    int badHandle;
    int diskFull;
};
const PlatformErrors& platformErrors();

}  // namespace rur
