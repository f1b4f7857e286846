#pragma once

#include "daten_builder/daten_builder.h"

namespace rur::bench {

// The largest DATEN the program converts in full: 50 classes of 41 pupils,
// every name as long as the class files keep it, all of it invented.
testdata::DatenSpec maximalDatenSpec();

}  // namespace rur::bench
