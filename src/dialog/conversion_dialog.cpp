#include "dialog/conversion_dialog.h"

#include <optional>
#include <string>
#include <string_view>

#include "convert/conversion_core.h"
#include "convert/daten_location.h"
#include "ui/boxes.h"
#include "ui/input_field.h"
#include "ui/message_line.h"
#include "ui/report_file_error.h"
#include "ui/screen_layout.h"

namespace rur {
namespace {

constexpr std::string_view pathHelpText =
    "Kompletter Pfadname (Laufw.: + Unterverzeichnis) der Datei >DATEN< ESC=Abbr";
constexpr std::string_view listHelpText = "Abbruch mit >>ESC<<";
constexpr std::string_view endOfClassLine = "************* NEUE KLASSE *************";

// The first row of the work area alone, above the box of the waiting list.
constexpr Box rowAboveListBox{layout::workAreaTop, layout::workAreaTop + 2, 1, 80};

constexpr Box pathBox{9, 11, 8, 72};
constexpr Box firstInformationBox{9, 16, 2, 78};
constexpr Box secondInformationBox{9, 16, 5, 75};
constexpr Box waitBox{9, 16, 5, 75};
constexpr Box completionBox{9, 12, 8, 72};

// The path field inside its box: 60 typable cells of row 10 from column 10,
// read back over the same 60 cells (two screen bytes each).
constexpr int pathFieldRow = 10;
constexpr int pathFieldColumn = 10;
constexpr int pathFieldLength = 61;
constexpr int pathFieldSpan = 2 * (pathFieldLength - 1) - 1;

// A text placed at a row and column of a dialog box.
struct PlacedText {
    int row;
    int column;
    std::string_view text;
};

constexpr PlacedText firstInformation[] = {
    {10, 4, "Im angegebenen Unterverzeichnis mu\xE1 sich eine Kopie der Datei DATEN der"},
    {11, 4, "Bayer. Schulverwaltung (Brenk-Version - Stand: ab Juni 89) aus dem"},
    {12, 4, "Unterverzeichnis D befinden."},
    {13, 4, "Im Datenlaufwerk befinden sich nach Beendigung des Programmlaufs alle"},
    {14, 4, "Klassen Ihrer Schule - aufbereitet f\x81r VELDA PC und mit dem Zusatz RUR"},
    {15, 4, "als 6., 7. und 8. Zeichen des Klassennamens!"},
};

constexpr PlacedText secondInformation[] = {
    {10, 7, "Die RUR-Klassen enthalten nur Nachnamen, Vornamen und Geburtsdaten"},
    {11, 7, "der Sch\x81ler!"},
    {12, 7, "Die eigentliche \x9A" "bernahme dieser Klassen geschieht dann durch"},
    {13, 7, "`Vorhandene Namen \x81" "bernehmen' bei der Neuanlage einer Klasse."},
    {15, 7, "Die ESC-Taste (EingL\x94sch) beendet die Konvertierung vorzeitig!"},
};

constexpr PlacedText completion[] = {
    {10, 10, "Sie k\x94nnen nun VELDA PC starten und bei der Neuanlage einer"},
    {11, 10, "Klasse diese konvertierten `Vorhandenen Namen' \x81" "bernehmen!"},
};

template <std::size_t N>
void placeTexts(TextConsole& console, const PlacedText (&texts)[N])
{
    for (const PlacedText& placed : texts) drawAt(console, placed.row, placed.column, placed.text);
}

// Asks until the typed path names a DATEN; empty after ESC.
std::optional<std::string> askForDatenPath(ProgramState& state, TextConsole& console, DosFiles& files)
{
    for (;;) {
        fillPattern(state.colours, console, layout::workAreaInsideSides);
        drawBox(console, pathBox, Shadow::cast);
        showHelpLine(state.colours, console, pathHelpText);

        std::string typed;
        do {
            editField(state, console, pathFieldRow, pathFieldColumn, pathFieldLength, LetterCase::upper);
            if (state.abortRequested) return std::nullopt;
            typed = readFieldFromScreen(console, pathFieldRow, pathFieldColumn, pathFieldSpan);
        } while (typed.empty());

        console.flush();  // the terminal shows the screen before a file operation that may take long
        if (std::optional<std::string> datenPath = locateDaten(files, typed)) return datenPath;
        showMessage(state, console, "Datei >DATEN< nicht gefunden!");
    }
}

// The two screens that explain the run; false after ESC.
bool showInformationScreens(ProgramState& state, TextConsole& console)
{
    drawBox(console, firstInformationBox, Shadow::cast);
    placeTexts(console, firstInformation);
    showMessage(state, console, "Taste!");
    if (state.abortRequested) return false;

    fillPattern(state.colours, console, layout::workAreaInsideSides);
    drawBox(console, secondInformationBox, Shadow::cast);
    placeTexts(console, secondInformation);
    showMessage(state, console, "Taste!");
    return !state.abortRequested;
}

// A piece of a list line that would not fit the rest of the row starts a
// new row, unless the row has only just begun.
void writeListPiece(TextConsole& console, std::string_view piece)
{
    const int column = console.cursorColumn();
    if (column != 1 && static_cast<int>(piece.size()) > 81 - column) console.writeLine("");
    console.write(piece);
}

void writeListLine(TextConsole& console, std::initializer_list<std::string_view> pieces)
{
    console.tabTo(4);
    for (const std::string_view piece : pieces) writeListPiece(console, piece);
    console.writeLine("");
}

void showCompletion(ProgramState& state, TextConsole& console, DosFiles& files)
{
    files.closeAll();
    console.setScrollRegion();
    fillPattern(state.colours, console, layout::workArea);
    drawBox(console, completionBox, Shadow::cast);
    placeTexts(console, completion);
}

bool escapePressed(TextConsole& console)
{
    const auto key = console.pollKey();
    return key && !key->extended && key->code == keys::escape;
}

// The list of converted pupils in the list rows, ESC between two classes.
class ScreenProgress : public ConversionProgress {
public:
    ScreenProgress(ProgramState& state, TextConsole& console) : state_(state), console_(console) {}

    void directoryRead(const DirectoryScan& scan) override
    {
        if (scan.entriesLeftOut) {
            showMessage(state_, console_, "Nur die ersten 50 Klassen werden konvertiert!");
            showHelpLine(state_.colours, console_, listHelpText);  // the message took row 24 with it
        }
        console_.flush();  // DATEN is opened once more next
    }

    void listBegins() override
    {
        console_.setScrollRegion(layout::listTopRow, layout::listBottomRow);
        console_.clearRegion();
    }

    bool stopRequested() override { return escapePressed(console_); }

    void pupilConverted(const ClassEntry& entry, const PupilData& pupil) override
    {
        writeListLine(console_, {entry.className, " ", pupil.firstName, " ", pupil.surname, " ", pupil.birthDate});
    }

    void pupilsListed(const ClassEntry&) override { console_.flush(); }

    void classConverted(const ClassEntry&, const std::string&, const std::string&) override
    {
        writeListLine(console_, {endOfClassLine});
    }

private:
    ProgramState& state_;
    TextConsole& console_;
};

}  // namespace

ConversionOutcome runConversion(ProgramState& state, TextConsole& console, DosFiles& files,
                                InterruptionHold& interruptions)
{
    const std::optional<std::string> datenPath = askForDatenPath(state, console, files);
    if (!datenPath) return ConversionOutcome::cancelled;
    if (!showInformationScreens(state, console)) return ConversionOutcome::cancelled;

    fillPattern(state.colours, console, rowAboveListBox);
    showHelpLine(state.colours, console, listHelpText);
    drawBox(console, waitBox, Shadow::cast);
    console.moveCursor(12, 35);
    console.write("Bitte warten!");

    console.flush();
    ScreenProgress progress(state, console);
    const ConversionResult result = convertDaten(state, files, *datenPath, progress, interruptions);
    switch (result.end) {
    case ConversionEnd::finished:
    case ConversionEnd::stopped:
        showCompletion(state, console, files);
        return ConversionOutcome::completed;
    case ConversionEnd::noClasses:
        showMessage(state, console, "Keine Klassen konvertiert!");
        return ConversionOutcome::failed;
    case ConversionEnd::failed:
        break;
    }
    // Also closes every file; its key wait stays interruptible.
    ErrorNumber failed = result.failure.number;
    reportFileError(state, console, files, failed);
    return ConversionOutcome::failed;
}

}  // namespace rur
