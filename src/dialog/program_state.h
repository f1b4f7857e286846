#pragma once

#include "convert/records.h"
#include "ui/screen_state.h"

namespace rur {

// The one program-wide record: what the screens share and the tables of the
// conversion. The entry point creates it and passes it by reference.
struct ProgramState : ScreenState, ConversionTables {};

}  // namespace rur
