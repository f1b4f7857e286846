#pragma once

#include <ostream>
#include <string_view>

#include "convert/conversion_core.h"
#include "hostfs/dos_files.h"

namespace rur {

// The conversion without a screen or a terminal, for --convert. `typedPath`
// (UTF-8) names DATEN as the dialog's field would. Per class one line on
// `out`: class name, pupil count and the two file names as they stand on
// the host, separated by tabs. Notes and failures go to `errors` as
// "rur-s: <German text> (<file name>)"; no pupil name is printed.
// Interruptions are held while a class's files are written.
ConversionOutcome runBatchConversion(ConversionTables& tables, ErrorNumber& lastError, DosFiles& files,
                                     InterruptionHold& interruptions, std::string_view typedPath, std::ostream& out,
                                     std::ostream& errors);

}  // namespace rur
