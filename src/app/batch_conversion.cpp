#include "app/batch_conversion.h"

#include <optional>
#include <string>

#include "base/cp437.h"
#include "convert/daten_location.h"
#include "hostfs/host_errors.h"
#include "ui/report_file_error.h"

namespace rur {
namespace {

// The field of the dialog shows letters in upper case and cannot hold
// trailing blanks; the path typed here is taken the same way.
std::string asTypedInTheField(std::string path)
{
    for (char& c : path) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    path.erase(path.find_last_not_of(' ') + 1);
    return path;
}

// The name the host file system has for a DOS name, as the user finds it.
std::string hostName(DosFiles& files, std::string_view dosName)
{
    if (std::optional<std::string> path = files.hostPath(dosName)) return std::move(*path);
    return cp437::toUtf8(std::string(dosName));
}

void tell(std::ostream& errors, std::string_view cp437Text, std::string_view fileName = {})
{
    errors << "rur-s: " << cp437::toUtf8(std::string(cp437Text));
    if (!fileName.empty()) errors << " (" << fileName << ")";
    errors << '\n';
}

class PrintedProgress : public ConversionProgress {
public:
    PrintedProgress(DosFiles& files, std::ostream& out, std::ostream& errors)
        : files_(files), out_(out), errors_(errors)
    {
    }

    void directoryRead(const DirectoryScan& scan) override
    {
        if (scan.entriesLeftOut) tell(errors_, "Nur die ersten 50 Klassen werden konvertiert!");
    }
    void listBegins() override {}
    bool stopRequested() override { return false; }
    void pupilConverted(const ClassEntry&, const PupilData&) override {}
    void pupilsListed(const ClassEntry&) override {}

    void classConverted(const ClassEntry& entry, const std::string& headerFile, const std::string& nameFile) override
    {
        out_ << cp437::toUtf8(entry.className) << '\t' << entry.pupilCount << '\t' << hostName(files_, headerFile)
             << '\t' << hostName(files_, nameFile) << '\n';
        // Out before the next class: a signal may end the run once this class is whole.
        out_.flush();
        if (!out_ && !outputFailed_) {
            // Told once, the moment it happens; the conversion goes on, so
            // the class files are complete all the same.
            outputFailed_ = true;
            const ErrorNumber error = errorNumberFor(lastStandardStreamError(), HostStep::transfer);
            tell(errors_, "Standardausgabe: " + fileErrorText(error));
        }
    }

    bool outputFailed() const { return outputFailed_; }

private:
    DosFiles& files_;
    std::ostream& out_;
    std::ostream& errors_;
    bool outputFailed_ = false;
};

}  // namespace

ConversionOutcome runBatchConversion(ProgramState& state, DosFiles& files, InterruptionHold& interruptions,
                                     std::string_view typedPath, std::ostream& out, std::ostream& errors)
{
    const std::optional<std::string> inCodePage = cp437::fromUtf8(typedPath);
    std::optional<std::string> datenPath;
    if (inCodePage) {
        const std::string typed = asTypedInTheField(*inCodePage);
        if (!typed.empty()) datenPath = locateDaten(state, files, typed);
    }
    if (!datenPath) {
        tell(errors, "Datei >DATEN< nicht gefunden!", typedPath);
        return ConversionOutcome::failed;
    }

    PrintedProgress progress(files, out, errors);
    const ConversionResult result = convertDaten(state, files, *datenPath, progress, interruptions);
    switch (result.end) {
    case ConversionEnd::finished:
    case ConversionEnd::stopped: break;
    case ConversionEnd::noClasses:
        tell(errors, "Keine Klassen konvertiert!");
        return ConversionOutcome::failed;
    case ConversionEnd::failed:
        tell(errors, fileErrorText(state.lastError), hostName(files, result.failedFile));
        state.lastError = err::none;
        files.closeAll();
        return ConversionOutcome::failed;
    }
    files.closeAll();
    return progress.outputFailed() ? ConversionOutcome::failed : ConversionOutcome::completed;
}

}  // namespace rur
