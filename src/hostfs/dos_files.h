#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frame/error_convention.h"

namespace rur {

// An open file of the program; at most a handful are open at once.
using FileHandle = int;

enum class RecordAccess {
    readOnly,   // the file must exist; it is never created, written or truncated
    readWrite,  // created when missing, never shortened
};

// The DOS file operations the program needs, on the host's file system.
// Paths are DOS-style code page 437 text as the user typed them (drive
// letter, backslashes, any case); every failure leaves its error number in
// lastError and the operation returns an empty or false result.
class DosFiles {
public:
    explicit DosFiles(ErrorNumber& lastError);
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // Opens an existing file for reading (also the existence test).
    std::optional<FileHandle> openForReading(std::string_view dosPath);
    // The whole content of an existing text file.
    std::optional<std::string> readTextFile(std::string_view dosPath);
    std::optional<FileHandle> openRecordFile(std::string_view dosPath, int recordLength, RecordAccess access);
    // Record `number` (from 1); bytes past the end of the file read as 0.
    bool readRecord(FileHandle file, long number, std::span<std::uint8_t> record);
    // Writes the next record: record 1 after opening, then one after another.
    bool writeNextRecord(FileHandle file, std::span<const std::uint8_t> record);
    // Creates the file or empties it.
    std::optional<FileHandle> openTextForWriting(std::string_view dosPath);
    // Writes the text and CR LF.
    bool writeLine(FileHandle file, std::string_view text);
    bool close(FileHandle file);
    void closeAll();
    int openCount() const;

private:
    struct OpenFiles;
    FailureRecorder record_;
    OpenFiles* files_;
};

}  // namespace rur
