#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hostfs/dos_files.h"

namespace rur {

// The DATEN a typed path names: the typed directory with "\DATEN" after
// it, or else, when the path's last name is DATEN (in any case) and that
// is a regular file, the file itself. Empty when neither can be opened and
// closed again; `clash`, when given, then holds the first name found in
// several spellings on the way, if that was the cause.
std::optional<std::string> locateDaten(DosFiles& files, std::string_view typedPath,
                                       std::optional<NameClash>* clash = nullptr);

}  // namespace rur
