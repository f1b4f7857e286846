#include "convert/conversion_core.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "convert/class_files.h"

namespace rur {
namespace {

ConversionResult failure(Failure failed)
{
    return {ConversionEnd::failed, std::move(failed)};
}

// The class files hold DATEN's pupils: group and others may read and write
// them no more than they may DATEN, and the owner may always read and write
// them again (a read-only DATEN from a diskette still allows a second run).
constexpr std::uint32_t ownerReadWrite = 0600;
constexpr std::uint32_t groupAndOthersReadWrite = 0066;

std::uint32_t classFilePermissions(std::uint32_t datenPermissions)
{
    return ownerReadWrite | (datenPermissions & groupAndOthersReadWrite);
}

// The class files that this run created for a class that then failed are
// removed, so that the grading program finds no empty header and no header
// without its name file; a file that was there before stays as the failed
// write left it.
class CreatedFilesTakenBack {
public:
    explicit CreatedFilesTakenBack(DosFiles& files) : files_(files), mark_(files.createdCount()) {}
    ~CreatedFilesTakenBack()
    {
        if (!kept_) files_.removeCreatedSince(mark_);
    }
    CreatedFilesTakenBack(const CreatedFilesTakenBack&) = delete;
    CreatedFilesTakenBack& operator=(const CreatedFilesTakenBack&) = delete;

    void keep() { kept_ = true; }

private:
    DosFiles& files_;
    std::size_t mark_;
    bool kept_ = false;
};

// Writes the class files of one class. A failure of opening, writing or
// closing either file is returned with that file's name, so that no short
// file passes for a complete one.
MaybeFailure convertClass(ConversionTables& tables, DosFiles& files, DatenFile& daten, ClassEntry& entry,
                          PupilRecordWriter& writer, ConversionProgress& progress, InterruptionHold& interruptions)
{
    // Ctrl+C and the like wait until both files of the class are whole; a
    // failure lets them through on return, before it is reported.
    HeldInterruptions held(interruptions);
    // Taken back while interruptions still wait, after the name file is closed.
    CreatedFilesTakenBack created(files);
    replaceClassNameBlanks(entry);
    const std::string headerFile = classHeaderFileName(entry.className);
    const std::string nameFile = nameFileName(headerFile);

    if (MaybeFailure failed = writeHeaderFile(files, headerFile, entry.className, entry.pupilCount)) return failed;
    // A name file that failed is closed while interruptions still wait.
    struct AbandonedOnReturn {
        PupilRecordWriter& writer;
        ~AbandonedOnReturn() { writer.abandon(); }
    } const abandoned{writer};
    if (MaybeFailure failed = writer.open(files, nameFile)) return failed;
    for (int p = 1; p <= entry.pupilCount; ++p) {
        const PupilData pupil = readPupil(daten, tables.pupilTable[static_cast<std::size_t>(p)]);
        progress.pupilConverted(entry, pupil);
        if (MaybeFailure failed = writer.write(pupil)) return failed;
    }
    progress.pupilsListed(entry);
    if (MaybeFailure failed = writer.close()) return failed;
    created.keep();
    progress.classConverted(entry, headerFile, nameFile);
    return std::nullopt;
}

}  // namespace

ConversionResult convertDaten(ConversionTables& tables, DosFiles& files, std::string_view datenPath,
                              ConversionProgress& progress, InterruptionHold& interruptions)
{
    std::optional<Result<DatenFile>> daten;
    daten.emplace(openDatenFile(files, datenPath));
    if (!*daten) return failure(daten->failure());
    const Result<DirectoryScan> scan = readClassDirectory(tables, **daten);
    if (!scan) return failure(scan.failure());
    if (scan->classCount == 0) return {ConversionEnd::noClasses, {}};
    progress.directoryRead(*scan);

    // The reader starts afresh for the second pass: the first is closed
    // before DATEN is opened again.
    daten.reset();
    // The file was readable a moment ago; say so rather than list nothing.
    daten.emplace(openDatenFile(files, datenPath));
    if (!*daten) return failure(daten->failure());
    DatenFile& second = **daten;
    files.createWithPermissions(classFilePermissions(second.permissions()));

    progress.listBegins();
    // The current directory is listed once for all the class files.
    const KeptListings listed(files);
    // One writer for all classes: its records' room is made once.
    PupilRecordWriter writer;
    for (int s = 1; s <= scan->classCount; ++s) {
        if (progress.stopRequested()) return {ConversionEnd::stopped, {}};
        ClassEntry& entry = tables.classTable[static_cast<std::size_t>(s)];
        entry.pupilCount = static_cast<std::int16_t>(readPupilList(tables, second, s));
        if (entry.pupilCount == 0) continue;
        if (MaybeFailure failed = convertClass(tables, files, second, entry, writer, progress, interruptions)) {
            return failure(std::move(*failed));
        }
    }
    return {ConversionEnd::finished, {}};
}

}  // namespace rur
