#pragma once

#include "base/error_numbers.h"

namespace rur {

// A failed step has no effect beyond leaving its number in lastError; the
// routine goes on with its next step. The platform layers hold one of these,
// bound to ProgramState::lastError, so every failure lands there by itself.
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
