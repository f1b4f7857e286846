#pragma once

#include <string_view>

// The pieces of --help and --version that differ by platform, included as
// "app/native/help_texts.h": the build links that name to the platform's
// folder.
namespace rur::help {

// The console window is what a Windows user calls it.
inline constexpr std::string_view inTheScreen = "in der Konsole";
inline constexpr std::string_view noScreen = "es gab keine Konsole";
inline constexpr std::string_view licenceFile = "LICENSE.TXT";

// The rest of --convert's lines after "oder die Datei DATEN".
inline constexpr std::string_view pathRules =
    "                  selbst; \\ und / trennen, Laufwerksbuchstaben gelten wie\n"
    "                  unter DOS (C:\\RUR, A:), Groß- und Kleinschreibung sind\n"
    "                  gleich.\n";

// The end of the colours' paragraph, after "Die Farben 0 bis 15 sind die des".
inline constexpr std::string_view colourNotes =
    "PC; eine Schrift von 16 bis 31 ist die um 16 kleinere (blinkt hier nicht).\n";

// The exit status of an interrupted run.
inline constexpr std::string_view interruptedStatus = "0xC000013A";
inline constexpr std::string_view interruptedMeaning = "mit Strg+C, Strg+Untbr oder Schließen des Fensters beendet";

inline constexpr std::string_view moreHelp = "\nMehr in LIESMICH.TXT neben rur-s.exe.\n";

}  // namespace rur::help
