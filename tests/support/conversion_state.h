#pragma once

#include "convert/records.h"

namespace rur::testing {

// What the conversion is given beside its files: the tables it fills.
struct ConversionState : ConversionTables {};

}  // namespace rur::testing
