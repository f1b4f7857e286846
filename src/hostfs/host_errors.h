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

// The one table from host error codes to the program's error numbers.
std::span<const HostErrorMapping> hostErrorTable();

// A missing file is 53; the file layer reports a missing directory in the
// path as ENOTDIR, which gives 76 like a non-directory used as one.
ErrorNumber errorNumberFor(int hostError, HostStep step);

}  // namespace rur
