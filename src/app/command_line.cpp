/*
 * Turns the program's arguments into one CommandLine and builds the German texts that go with it:
 * help, version and usage error. parseCommandLine reads the arguments from left to right and gives
 * back either a mode to run or, at the first fault, the mode usageError with a message in problem.
 * usageErrorText then wraps that message, so it belongs to such a result only. Nothing here prints
 * or ends the program, and no state lasts from one call to the next; the texts go back to the
 * caller as strings. _WIN32 picks wording and rows of the help at build time.
 */
#include "app/command_line.h"

#include <algorithm>
#include <initializer_list>

#include "app/shown_text.h"
#include "base/version.h"

namespace rur {
namespace {

// Its length also cuts the path out of the form with '='. The prefix "--convert=" is spelled out
// separately in parseCommandLine, so a new name has to go in both places, and in the messages and
// the help.
constexpr std::string_view convertOption = "--convert";

constexpr std::string_view shortUsage =
    "Aufruf: rur-s [--convert PFAD | --help | --version]\n"
    "Mehr dazu: rur-s --help\n";

// The problem comes without the program name or a line end; usageErrorText adds both.
CommandLine usageError(std::string problem)
{
    CommandLine wrong;
    wrong.mode = CommandLine::Mode::usageError;
    wrong.problem = std::move(problem);
    return wrong;
}

// The argument as the terminal may show it: its control bytes escaped.
std::string quoted(std::string_view argument)
{
    return "'" + shownEscaped(argument) + "'";
}

}  // namespace

// A fault anywhere wins over everything else: "--help x" is a usage error, not a call for help.
// Repeating --help or --version does no harm, since each just sets its flag again.
CommandLine parseCommandLine(std::span<const std::string_view> arguments)
{
    bool help = false;
    bool version = false;
    bool convert = false;
    bool optionsEnded = false;
    std::string convertPath;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // No argument may stand on its own, so "--" only makes whatever follows it surplus, even a
        // second "--". The test for empty has to come before front(), which is undefined on an
        // empty view.
        if (optionsEnded || argument.empty() || argument == "-" || argument.front() != '-') {
            return usageError("überzähliges Argument " + quoted(argument));
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "-V" || argument == "--version") {
            version = true;
        } else if (argument == convertOption || argument.starts_with("--convert=")) {
            // Tested before the path is read, so a second --convert gets this message even if its
            // own path is missing.
            if (convert) return usageError("--convert darf nur einmal stehen");
            if (argument == convertOption) {
                if (i + 1 == arguments.size()) return usageError("--convert braucht einen Pfad");
                // The next argument is the path whatever it looks like: "--convert --help" gives
                // the path "--help". Stepping i here keeps the loop from reading the path again as
                // an argument.
                convertPath = std::string(arguments[++i]);
            } else {
                // The 1 skips the '=': for "--convert=A:" the cut is at 9 + 1 = 10 and leaves
                // "A:".
                convertPath = std::string(argument.substr(convertOption.size() + 1));
            }
            // Catches both "--convert=" and an empty argument after --convert. A path of blanks
            // alone passes.
            if (convertPath.empty()) return usageError("--convert braucht einen Pfad, der nicht leer ist");
            convert = true;
        } else {
            // Short options can't be joined, so "-hV" ends here, as does "--help=x".
            return usageError("unbekannte Option " + quoted(argument));
        }
    }
    CommandLine line;
    // Help goes before version and version before convert; with either of the first two, a path
    // already read is dropped. Without options the mode stays the default of CommandLine.
    if (help) {
        line.mode = CommandLine::Mode::help;
    } else if (version) {
        line.mode = CommandLine::Mode::version;
    } else if (convert) {
        line.mode = CommandLine::Mode::convert;
        line.convertPath = std::move(convertPath);
    }
    return line;
}

namespace {

#ifdef _WIN32
// The console window is what a Windows user calls it.
constexpr std::string_view inTheScreen = "in der Konsole";
constexpr std::string_view noScreen = "es gab keine Konsole";
constexpr std::string_view licenceFile = "LICENSE.TXT";
#else
constexpr std::string_view inTheScreen = "im Terminal";
constexpr std::string_view noScreen = "es gab kein Terminal";
constexpr std::string_view licenceFile = "LICENSE";
#endif

struct StatusLine {
    std::string_view status;
    // A line break at the very end would leave a row of blanks in the table.
    std::string meaning;  // continuation lines start with '\n'
};

// The descriptions start in one column, wide enough for the widest status.
std::string statusTable(std::initializer_list<StatusLine> lines)
{
    // Counts bytes, so the columns line up only while each status is plain ASCII. As the maximum
    // it also keeps the subtraction below from wrapping round.
    std::size_t width = 0;
    for (const StatusLine& line : lines) width = std::max(width, line.status.size());
    // Two blanks before the status and two after the widest: with "128+n" that is 2 + 5 + 2 = 9,
    // and the row for "0" gets there with 2 + 1 + 6.
    const std::string indent(2 + width + 2, ' ');
    std::string table;
    for (const StatusLine& line : lines) {
        table += "  " + std::string(line.status) + std::string(width - line.status.size() + 2, ' ');
        for (const char c : line.meaning) {
            table += c;
            if (c == '\n') table += indent;
        }
        table += '\n';
    }
    return table;
}

}  // namespace

std::string helpText()
{
    std::string text =
        "Aufruf: rur-s\n"
        "        rur-s --convert PFAD\n"
        "        rur-s --help | --version\n"
        "\n"
        "Wandelt die Schülerdatei DATEN der Bayer. Schulverwaltung in Klassendateien\n"
        "für VELDA PC um: für jede Klasse mit Schülern …RUR.DAK (Klasse und\n"
        "Schülerzahl) und …RUR.NAM (Nachname, Vorname, Geburtsdatum; mindestens 40\n"
        "Datensätze, 41 Schüler ergeben 41), beide im aktuellen Verzeichnis. DATEN\n"
        "wird nur gelesen. Ein Klassenname mit einem Zeichen, das in Dateinamen nicht\n"
        "stehen darf, hält die Umwandlung mit \"Unzulässiger Dateiname!\" an.\n"
        "\n";
    // The line is broken by hand around the inserted words; with the longer "in der Konsole" it is
    // 78 columns wide.
    text += "Ohne Option läuft rur-s als Vollbildprogramm " + std::string(inTheScreen) +
            " und fragt nach dem\n"
            "Pfad von DATEN.\n"
            "\n"
            "Optionen:\n"
            "  --convert PFAD  ohne Bildschirm umwandeln. PFAD wie im Dialog: das\n"
            "                  Verzeichnis, in dem DATEN liegt, oder die Datei DATEN\n"
#ifdef _WIN32
            "                  selbst; \\ und / trennen, Laufwerksbuchstaben gelten wie\n"
            "                  unter DOS (C:\\RUR, A:), Groß- und Kleinschreibung sind\n"
            "                  gleich.\n"
#else
            "                  selbst; \\ und / trennen, ein Laufwerksbuchstabe fällt weg\n"
            "                  (C:\\RUR ist /RUR). Ein Name gilt so, wie er dasteht; gibt\n"
            "                  es ihn so nicht, gilt der eine, der sich nur in Groß- und\n"
            "                  Kleinschreibung unterscheidet (mehrere: Fehler).\n"
#endif
            "                  Je Klasse eine Zeile auf der Standardausgabe: Klasse,\n"
            "                  Schülerzahl und die beiden Dateinamen, durch Tabulatoren\n"
            "                  getrennt. Hinweise und Fehler auf der Standardfehlerausgabe.\n"
            "  -h, --help      diese Hilfe zeigen\n"
            "  -V, --version   die Version und die Lizenz zeigen\n"
            "\n"
            "Farben: FARBEN.DAT im aktuellen Verzeichnis, fünf Zahlen in einer Zeile,\n"
            "durch Kommas getrennt: 1 Schrift, 2 hervorgehobene Schrift (Eingabefeld,\n"
            "Kopfzeile; auch Hintergrund des Schriftzugs VELDA PC), 3 Schrift der\n"
            "Meldungen, 4 Hintergrund der Hilfezeile, 5 Hintergrund der Meldungen (auch\n"
            "Schrift des Schriftzugs). Vorgabe 14,10,12,7,0; zum Beispiel 15,11,14,3,4\n"
            "(weiße Schrift, gelbe Meldungen auf Rot). Die Farben 0 bis 15 sind die des\n"
#ifdef _WIN32
            "PC; eine Schrift von 16 bis 31 ist die um 16 kleinere (blinkt hier nicht).\n"
#else
            "PC; eine Schrift von 16 bis 31 ist die um 16 kleinere, blinkend. Auf einem\n"
            "einfarbigen Terminal ist die Schrift immer 7.\n"
            "\n"
            "ESCDELAY: wie viele Millisekunden nach ESC auf den Rest einer Tastenfolge\n"
            "gewartet wird (Vorgabe 25; 10 bis 2000).\n"
#endif
            "\n"
            "Rückgabewert:\n";
    // The last row differs by platform and has the widest status, so it sets the indent of the
    // whole table.
    text += statusTable({
        {"0", "die Umwandlung lief bis zum Ende (auch nach ESC in der Liste)"},
        {"1", "sie endete mit einer Fehlermeldung, oder es gab keine Klasse,\noder " + std::string(noScreen)},
        {"2", "falscher Aufruf"},
        {"3", "vor Beginn der Umwandlung abgebrochen (ESC)"},
#ifdef _WIN32
        {"0xC000013A", "mit Strg+C, Strg+Untbr oder Schließen des Fensters beendet"},
#else
        {"128+n", "durch das Signal n beendet"},
#endif
    });
#ifdef _WIN32
    text += "\nMehr in LIESMICH.TXT neben rur-s.exe.\n";
#else
    text += "\nMehr in der Handbuchseite: man rur-s\n";
#endif
    return text;
}

std::string versionLine()
{
    return "rur-s " + std::string(programVersion) + "\nLizenz: MIT (siehe " + std::string(licenceFile) + ")\n";
}

std::string usageErrorText(const CommandLine& commandLine)
{
    return "rur-s: " + commandLine.problem + "\n" + std::string(shortUsage);
}

}  // namespace rur
