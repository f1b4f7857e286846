#pragma once

#include "convert/conversion_core.h"

namespace rur {

// The exit statuses, the same with and without the screen. A signal ends
// the program with 128 + its number, as the shell reports it.
namespace exitStatus {
inline constexpr int completed = 0;  // the conversion ran to its end
inline constexpr int failed = 1;     // ended on an error message, or no class to convert
inline constexpr int usage = 2;      // the command line was wrong
inline constexpr int cancelled = 3;  // cancelled before the conversion began
}  // namespace exitStatus

inline int exitStatusFor(ConversionOutcome outcome)
{
    switch (outcome) {
    case ConversionOutcome::completed: return exitStatus::completed;
    case ConversionOutcome::failed: return exitStatus::failed;
    case ConversionOutcome::cancelled: return exitStatus::cancelled;
    }
    return exitStatus::failed;
}

}  // namespace rur
