#include "app/command_line.h"

#include "app/shown_text.h"
#include "base/version.h"

namespace rur {
namespace {

constexpr std::string_view convertOption = "--convert";

constexpr std::string_view shortUsage =
    "Aufruf: rur-s [--convert PFAD | --help | --version]\n"
    "Mehr dazu: rur-s --help\n";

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

CommandLine parseCommandLine(std::span<const std::string_view> arguments)
{
    bool help = false;
    bool version = false;
    bool convert = false;
    bool optionsEnded = false;
    std::string convertPath;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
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
            if (convert) return usageError("--convert darf nur einmal stehen");
            if (argument == convertOption) {
                if (i + 1 == arguments.size()) return usageError("--convert braucht einen Pfad");
                convertPath = std::string(arguments[++i]);
            } else {
                convertPath = std::string(argument.substr(convertOption.size() + 1));
            }
            if (convertPath.empty()) return usageError("--convert braucht einen Pfad, der nicht leer ist");
            convert = true;
        } else {
            return usageError("unbekannte Option " + quoted(argument));
        }
    }
    CommandLine line;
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

std::string helpText()
{
    return "Aufruf: rur-s\n"
           "        rur-s --convert PFAD\n"
           "        rur-s --help | --version\n"
           "\n"
           "Wandelt die Schülerdatei DATEN der Bayer. Schulverwaltung in Klassendateien\n"
           "für VELDA PC um: für jede Klasse mit Schülern …RUR.DAK (Klasse und\n"
           "Schülerzahl) und …RUR.NAM (Nachname, Vorname, Geburtsdatum), beide im\n"
           "aktuellen Verzeichnis. DATEN wird nur gelesen.\n"
           "\n"
           "Ohne Option läuft rur-s als Vollbildprogramm im Terminal und fragt nach dem\n"
           "Pfad von DATEN. Die Farben kommen aus FARBEN.DAT im aktuellen Verzeichnis,\n"
           "wenn es die Datei gibt.\n"
           "\n"
           "Optionen:\n"
           "  --convert PFAD  ohne Bildschirm und ohne Terminal umwandeln. PFAD wie im\n"
           "                  Dialog: das Verzeichnis, in dem DATEN liegt, oder die Datei\n"
#ifdef _WIN32
           "                  DATEN selbst; \\ und / trennen, Laufwerksbuchstaben gelten\n"
           "                  wie unter DOS (C:\\RUR, A:), Groß- und Kleinschreibung sind\n"
           "                  gleich.\n"
#else
           "                  DATEN selbst; \\ und / trennen, ein Laufwerksbuchstabe fällt\n"
           "                  weg (C:\\RUR ist /RUR). Ein Name gilt so, wie er dasteht;\n"
           "                  gibt es ihn so nicht, gilt der eine, der sich nur in Groß-\n"
           "                  und Kleinschreibung unterscheidet (mehrere: Fehler).\n"
#endif
           "                  Je Klasse eine Zeile auf der Standardausgabe: Klasse,\n"
           "                  Schülerzahl und die beiden Dateinamen, durch Tabulatoren\n"
           "                  getrennt. Hinweise und Fehler auf der Standardfehlerausgabe.\n"
           "  -h, --help      diese Hilfe zeigen\n"
           "  -V, --version   die Version zeigen\n"
           "\n"
           "Rückgabewert:\n"
           "  0      die Umwandlung lief bis zum Ende (auch nach ESC während der Liste)\n"
           "  1      sie endete mit einer Fehlermeldung, oder es gab keine Klasse\n"
           "  2      falscher Aufruf\n"
           "  3      vor Beginn der Umwandlung abgebrochen (ESC)\n"
#ifdef _WIN32
           "  0xC000013A  mit Strg+C, Strg+Untbr oder durch Schließen des Fensters beendet\n"
           "\n"
           "Mehr in README.md neben rur-s.exe.\n";
#else
           "  128+n  durch das Signal n beendet\n"
           "\n"
           "Mehr in der Handbuchseite: man rur-s\n";
#endif
}

std::string versionLine()
{
    return "rur-s " + std::string(programVersion) + "\n";
}

std::string usageErrorText(const CommandLine& commandLine)
{
    return "rur-s: " + commandLine.problem + "\n" + std::string(shortUsage);
}

}  // namespace rur
