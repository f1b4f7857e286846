#pragma once

#include <array>
#include <string>

#include "convert/records.h"
#include "ui/screen_state.h"

namespace rur {

// The one program-wide record: what the screens share, the two folders and
// the tables of the conversion. The entry point creates it and passes it by
// reference; the tables are indexed from 1, slot 0 stays unused.
struct ProgramState : ScreenState {
    std::array<ClassEntry, classTableCapacity + 1> classTable{};
    std::array<RecordRef, pupilTableCapacity + 1> pupilTable{};
};

}  // namespace rur
