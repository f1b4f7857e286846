#pragma once

#include <type_traits>

#include "base/error_numbers.h"

namespace rur {

// A failed screen step (a cursor or colour out of range) has no effect
// beyond leaving its number in lastError; the routine goes on with its next
// step. The text console holds one of these, bound to
// ProgramState::lastError, so every such failure lands there by itself. A
// file operation returns its failure instead (base/failure.h).
class FailureRecorder {
public:
    explicit FailureRecorder(ErrorNumber& lastError) : lastError_(lastError) {}

    // Records `error` if it is a failure; true when the step succeeded.
    bool operator()(ErrorNumber error) const
    {
        if (error == err::none) return true;
        lastError_ = error;
        return false;
    }

private:
    ErrorNumber& lastError_;
};

// The test of a step whose outcome a routine must know: lastError cleared
// just before the step and examined just after it. A step that answers for
// itself (returns bool) is taken at its word.
template <typename Step>
bool stepSucceeds(ErrorNumber& lastError, Step&& step)
{
    lastError = err::none;
    if constexpr (std::is_same_v<std::invoke_result_t<Step&>, bool>) {
        return step();
    } else {
        step();
        return lastError == err::none;
    }
}

}  // namespace rur
