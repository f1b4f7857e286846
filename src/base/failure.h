#pragma once

#include <string>

#include "base/error_numbers.h"

namespace rur {

// A failed file operation as the user is told of it: its error number and
// the DOS name of the file it concerned.
struct Failure {
    ErrorNumber number = err::none;
    std::string dosName;

    friend bool operator==(const Failure&, const Failure&) = default;
};

}  // namespace rur
