#include "convert/batch_conversion.h"

#include <optional>
#include <string>

#include "base/cp437.h"
#include "base/file_error_text.h"
#include "base/shown_text.h"
#include "convert/daten_location.h"
#include "hostfs/host_errors.h"

namespace rur {
namespace {

// The field of the dialog cannot hold trailing blanks; the path given here
// loses them too. Its case stays as given.
std::string withoutTrailingBlanks(std::string path)
{
    path.erase(path.find_last_not_of(' ') + 1);
    return path;
}

// The name the host file system has for a DOS name, as the user finds it;
// a name that is none keeps its bytes below 128 (control bytes are shown
// escaped, not as the screen's glyphs).
std::string hostName(DosFiles& files, std::string_view dosName)
{
    if (std::optional<std::string> path = files.hostPath(dosName)) return std::move(*path);
    return cp437::nameToUtf8(dosName);
}

// `fileName` is UTF-8 from outside and is shown escaped.
void tell(std::ostream& errors, std::string_view cp437Text, std::string_view fileName = {})
{
    errors << "rur-s: " << cp437::toUtf8(std::string(cp437Text));
    if (!fileName.empty()) errors << " (" << shownEscaped(fileName) << ")";
    errors << '\n';
}

void tellClash(std::ostream& errors, const NameClash& clash)
{
    errors << "rur-s: " << cp437::toUtf8(std::string(batchText::ambiguousName)) << ' ' << shownEscaped(clash.path)
           << " (";
    for (std::size_t i = 0; i < clash.entries.size(); ++i) {
        errors << (i == 0 ? "" : ", ") << shownEscaped(clash.entries[i]);
    }
    errors << ")\n";
}

class PrintedProgress : public ConversionProgress {
public:
    PrintedProgress(DosFiles& files, std::ostream& out, std::ostream& errors)
        : files_(files), out_(out), errors_(errors)
    {
    }

    void directoryRead(const DirectoryScan& scan) override
    {
        if (scan.entriesLeftOut) tell(errors_, batchText::firstFiftyOnly);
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

ConversionOutcome runBatchConversion(ConversionTables& tables, DosFiles& files, InterruptionHold& interruptions,
                                     std::string_view typedPath, std::ostream& out, std::ostream& errors)
{
    files.matchTypedNames(NameMatch::exactFirst);
    const std::optional<std::string> inCodePage = cp437::fromUtf8(typedPath);
    std::optional<std::string> datenPath;
    std::optional<NameClash> clash;
    if (inCodePage) {
        const std::string typed = withoutTrailingBlanks(*inCodePage);
        if (!typed.empty()) datenPath = locateDaten(files, typed, &clash);
    }
    if (clash) {
        tellClash(errors, *clash);
        return ConversionOutcome::failed;
    }
    if (!datenPath) {
        tell(errors, batchText::datenNotFound, typedPath);
        return ConversionOutcome::failed;
    }

    PrintedProgress progress(files, out, errors);
    const ConversionResult result = convertDaten(tables, files, *datenPath, progress, interruptions);
    switch (result.end) {
    case ConversionEnd::finished:
    case ConversionEnd::stopped: break;
    case ConversionEnd::noClasses:
        tell(errors, batchText::noClasses);
        return ConversionOutcome::failed;
    case ConversionEnd::failed:
        tell(errors, fileErrorText(result.failure.number), hostName(files, result.failure.dosName));
        files.closeAll();
        return ConversionOutcome::failed;
    }
    files.closeAll();
    return progress.outputFailed() ? ConversionOutcome::failed : ConversionOutcome::completed;
}

}  // namespace rur
