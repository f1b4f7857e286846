#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "convert/records.h"
#include "hostfs/dos_files.h"

namespace rur {

inline constexpr int datenRecordLength = 255;

// DATEN opened read-only for access by record number, with the one record
// buffer that every read fills. Closes its file when it goes.
class DatenFile {
public:
    DatenFile(DosFiles& files, FileHandle file, std::string dosName)
        : files_(&files), file_(files, file), dosName_(std::move(dosName))
    {
    }

    // Reads record `number` into the buffer. A number below 1 fails with 63
    // before any access; on any failure the buffer keeps its old record.
    MaybeFailure readRecord(std::int16_t number);

    std::uint8_t byteAt(int offset) const { return buffer_[static_cast<std::size_t>(offset)]; }
    // Whether the file itself held this byte of the record last read, rather
    // than it being a zero past the end of the file.
    bool fromFile(int offset) const { return static_cast<std::size_t>(offset) < bytesFromFile_; }
    const std::array<std::uint8_t, datenRecordLength>& buffer() const { return buffer_; }
    // The permissions of the file (rwx of owner, group, others).
    std::uint32_t permissions() const { return files_->permissionsOf(file_.handle()).value_or(0); }

private:
    DosFiles* files_;
    OwnedFile file_;  // only read through: closing it has nothing to report
    std::string dosName_;
    std::array<std::uint8_t, datenRecordLength> buffer_{};
    std::size_t bytesFromFile_ = 0;
};

// DATEN is only ever read: a missing file is not created.
Result<DatenFile> openDatenFile(DosFiles& files, std::string_view datenPath);

struct DirectoryScan {
    int classCount = 0;
    bool entriesLeftOut = false;  // more entries than the class table holds
};

// Fills classTable[1..n] from the class directory; a failed read stops the
// scan and is returned instead.
Result<DirectoryScan> readClassDirectory(ConversionTables& tables, DatenFile& daten);

// Fills pupilTable[1..m] from the class record of classTable[classIndex]
// and returns m; an unreadable class record (or a class index outside the
// table) has no pupils, and the conversion goes on without a word.
int readPupilList(ConversionTables& tables, DatenFile& daten, int classIndex);

// The names and the birth date of a pupil record; an unreadable record gives
// empty names and a blank birth date rather than another pupil's data, and
// no word of its failure.
PupilData readPupil(DatenFile& daten, RecordRef ref);

}  // namespace rur
