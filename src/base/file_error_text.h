#pragma once

#include <string>

#include "base/error_numbers.h"

namespace rur {

// The German sentence the user reads for a failed file operation, on the
// screen's message line and in batch mode alike.
std::string fileErrorText(ErrorNumber errorNumber);

}  // namespace rur
