#pragma once

#include <ostream>
#include <string_view>

#include "convert/conversion_core.h"
#include "hostfs/dos_files.h"

namespace rur {

// The texts that batch mode prints of its own on standard error, after
// "rur-s: " (code page 437, as the screen's texts); the file errors add
// the texts of fileErrorText.
namespace batchText {
inline constexpr std::string_view datenNotFound = "Datei >DATEN< nicht gefunden!";
// Followed by the name as given and, in brackets, the entries that clash.
inline constexpr std::string_view ambiguousName = "Name nicht eindeutig:";
inline constexpr std::string_view firstFiftyOnly = "Nur die ersten 50 Klassen werden konvertiert!";
inline constexpr std::string_view noClasses = "Keine Klassen konvertiert!";
}  // namespace batchText

inline constexpr std::string_view batchTexts[] = {batchText::datenNotFound, batchText::ambiguousName,
                                                  batchText::firstFiftyOnly, batchText::noClasses};

// The conversion without a screen or a terminal, for --convert. `typedPath`
// (UTF-8) names DATEN as given: a name spelt exactly so in its directory is
// taken, else the one entry that matches it ignoring case; a name that
// several entries match is reported with them. Per class one line on
// `out`: class name, pupil count and the two file names as they stand on
// the host, separated by tabs. Notes and failures go to `errors` as
// "rur-s: <German text> (<file name>)", control bytes in names shown
// escaped; no pupil name is printed.
// Interruptions are held while a class's files are written.
ConversionOutcome runBatchConversion(ConversionTables& tables, DosFiles& files, InterruptionHold& interruptions,
                                     std::string_view typedPath, std::ostream& out, std::ostream& errors);

}  // namespace rur
