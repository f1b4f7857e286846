#pragma once

#include <string_view>

// The pieces of --help and --version that differ by platform, included as
// "app/native/help_texts.h": the build links that name to the platform's
// folder.
namespace rur::help {

inline constexpr std::string_view inTheScreen = "im Terminal";
inline constexpr std::string_view noScreen = "es gab kein Terminal";
inline constexpr std::string_view licenceFile = "LICENSE";

// The rest of --convert's lines after "oder die Datei DATEN".
inline constexpr std::string_view pathRules =
    "                  selbst; \\ und / trennen, ein Laufwerksbuchstabe fällt weg\n"
    "                  (C:\\RUR ist /RUR). Ein Name gilt so, wie er dasteht; gibt\n"
    "                  es ihn so nicht, gilt der eine, der sich nur in Groß- und\n"
    "                  Kleinschreibung unterscheidet (mehrere: Fehler).\n";

// The end of the colours' paragraph, after "Die Farben 0 bis 15 sind die des".
inline constexpr std::string_view colourNotes =
    "PC; eine Schrift von 16 bis 31 ist die um 16 kleinere, blinkend. Auf einem\n"
    "einfarbigen Terminal ist die Schrift immer 7.\n"
    "\n"
    "ESCDELAY: wie viele Millisekunden nach ESC auf den Rest einer Tastenfolge\n"
    "gewartet wird (Vorgabe 25; 10 bis 2000).\n";

// The exit status of an interrupted run.
inline constexpr std::string_view interruptedStatus = "128+n";
inline constexpr std::string_view interruptedMeaning = "durch das Signal n beendet";

inline constexpr std::string_view moreHelp = "\nMehr in der Handbuchseite: man rur-s\n";

}  // namespace rur::help
