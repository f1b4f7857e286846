#pragma once

#include "base/error_numbers.h"
#include "convert/records.h"

namespace rur::testing {

// What the conversion is given beside its files: the tables it fills and
// the place of the last failure.
struct ConversionState : ConversionTables {
    ErrorNumber lastError = err::none;
};

}  // namespace rur::testing
