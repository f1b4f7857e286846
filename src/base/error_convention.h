#pragma once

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

}  // namespace rur
