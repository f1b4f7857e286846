#pragma once

#include <map>
#include <string>

#include "base/error_numbers.h"

namespace rur::testing {

// The sentences the user reads for the error numbers that have one of their
// own (UTF-8, as on the screen and in batch mode).
inline const std::map<ErrorNumber, std::string>& namedFileErrorMessages()
{
    static const std::map<ErrorNumber, std::string> texts = {
        {7, "Speicherkapazität reicht nicht aus!"},
        {53, "Datei bzw. Klasse nicht gefunden!"},
        {57, "Schwerer Disketten- oder Plattenfehler!"},
        {61, "Diskette bzw. Festplatte voll!"},
        {64, "Unzulässiger Dateiname!"},
        {68, "Laufwerk nicht vorhanden!"},
        {70, "Zugriff verweigert!"},
        {71, "Diskette nicht eingelegt oder Laufwerk nicht geschlossen!"},
        {72, "Diskette schadhaft!"},
        {75, "Suchweg nicht gefunden!"},
        {76, "Suchweg nicht gefunden!"},
    };
    return texts;
}

// The sentence for any number: its own, or "Systemfehler Nr." with the
// number as BASIC prints it (a blank before one that is not negative).
inline std::string fileErrorMessage(ErrorNumber number)
{
    const auto& texts = namedFileErrorMessages();
    const auto it = texts.find(number);
    if (it != texts.end()) return it->second;
    return "Systemfehler Nr." + std::string(number >= 0 ? " " : "") + std::to_string(number) + "!";
}

}  // namespace rur::testing
