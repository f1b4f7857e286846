#pragma once

#include <optional>
#include <ostream>

#include "base/failure.h"

namespace rur {

// How GoogleTest shows a failure that was not expected.
inline void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << "failure " << failure.number << " of \"" << failure.dosName << "\"";
}

namespace testing {

// What a step that succeeded returns, to compare with.
inline const MaybeFailure noFailure;

// The error number a step returned; 0 for a success.
inline ErrorNumber numberOf(const MaybeFailure& failed)
{
    return failed ? failed->number : err::none;
}

template <typename T>
ErrorNumber numberOf(const Result<T>& result)
{
    return result ? err::none : result.failure().number;
}

}  // namespace testing
}  // namespace rur
