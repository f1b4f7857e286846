#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure.h"
#include "hostfs/dos_path.h"
#include "hostfs/host.h"

namespace rur {

// An open file of the program; at most a handful are open at once. A handle
// is never given out twice, so closing one that closeAll has already closed
// touches nothing.
using FileHandle = int;

enum class RecordAccess {
    readOnly,   // the file must exist; it is never created, written or truncated
    readWrite,  // created when missing, never shortened
};

// The DOS file operations the program needs, on the host's file system.
// Paths are DOS-style code page 437 text as the user typed them (drive
// letter, backslashes); every failure is returned with its error number and
// the DOS name of the file (as given to the opening; none for a handle
// that is not open), and has no other effect. A file to be read is
// found as matchTypedNames says (by default the one entry that matches a
// name ignoring case; none when several do); a file to be written takes
// its own spelling and is refused with 75 when an entry differing from it
// only in case stands beside it.
// A file opened for writing that is a link (symbolic, or a second name of
// another file) or belongs to another user is refused with 75 before
// anything is written. A file to be read is opened only when its name leads
// to a regular file, and must be that file once open; else 75. Every call
// into the operating system goes to `host`.
class DosFiles {
public:
    explicit DosFiles(host::Host& host);
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // Opens an existing file for reading (also the existence test).
    Result<FileHandle> openForReading(std::string_view dosPath);
    // Up to `into.size()` bytes of a file opened for reading, from `offset`,
    // in one read; fewer (0 at the end) where the file ends.
    Result<std::size_t> readBytes(FileHandle file, std::span<std::uint8_t> into, std::uint64_t offset);
    Result<FileHandle> openRecordFile(std::string_view dosPath, int recordLength, RecordAccess access);
    // Record `number` (from 1) in one read; bytes past the end of the file
    // read as 0. A number below 1 fails with 63 before any access; a failed
    // read leaves `record` unchanged. `record` is one record long.
    // `fromFile`, when given, receives how many bytes the file itself held.
    MaybeFailure readRecord(FileHandle file, long number, std::span<std::uint8_t> record,
                            std::size_t* fromFile = nullptr);
    // Writes the next record: record 1 after opening, then one after another.
    // Several whole records in one span go out in one write.
    MaybeFailure writeNextRecord(FileHandle file, std::span<const std::uint8_t> record);
    // Creates the file or empties it.
    Result<FileHandle> openTextForWriting(std::string_view dosPath);
    // Writes the text and CR LF.
    MaybeFailure writeLine(FileHandle file, std::string_view text);
    // Writes each text with its CR LF, all in one write.
    MaybeFailure writeLines(FileHandle file, std::initializer_list<std::string_view> lines);
    // Closing a file that is no longer open is no failure, as on DOS.
    MaybeFailure close(FileHandle file);
    // Closes every open file and tells of no failure: the file-error message
    // calls it after the failure it reports.
    void closeAll();
    // Closes one file and tells of no failure, after a failure of it.
    void abandon(FileHandle file);
    // While listings are kept, each directory that files are written into
    // is listed once for the lookup of their names, and the files created
    // there are added to its listing; otherwise every lookup looks afresh.
    // A file to be written whose name differs only in case from one written
    // while they are kept is refused: where case is ignored it is that file.
    // Kept for a conversion, which alone writes, through KeptListings.
    void keepListings(bool keep);
    // How the names of files to be read are matched: NameMatch::anyCase
    // for paths typed into the field, exactFirst for paths taken as given.
    void matchTypedNames(NameMatch match);
    // The name in several spellings that made the last opening fail.
    const std::optional<NameClash>& lastClash() const;
    // The host's name for a DOS path, as an opening for writing would find
    // it; nothing when the text names no file or no single one.
    std::optional<std::string> hostPath(std::string_view dosPath);
    // The permissions the file had when it was opened (rwx of owner, group,
    // others); nothing when it is not open.
    std::optional<std::uint32_t> permissionsOf(FileHandle file) const;
    // Files created from now on get these permissions less the umask.
    void createWithPermissions(std::uint32_t permissions);
    // How many files the openings have created so far; a mark for
    // removeCreatedSince.
    std::size_t createdCount() const;
    // Closes and removes the files created since `mark`, each only while its
    // name still leads to the file created; tells of no failure.
    void removeCreatedSince(std::size_t mark);
    int openCount() const;

private:
    struct OpenFiles;
    struct HostOpening {
        int file = -1;  // the host's handle
        std::string dosName;
        std::string hostPath;
        std::uint64_t sizeAtOpening = 0;  // 0 when emptied
        std::uint32_t permissions = 0;
    };

    // The file opened on the host, checked (and emptied when asked) as the
    // class comment says, or the failure.
    Result<HostOpening> openOnHost(std::string_view dosPath, host::OpenMode mode, bool emptied);
    // Writes all bytes, also when the host moves them piece by piece; the
    // bytes moved before a failure go to `written` when given. A failure
    // names `dosName`.
    MaybeFailure writeAllAt(int hostFile, const std::string& dosName, std::span<const std::uint8_t> bytes,
                            std::uint64_t offset, std::uint64_t* written);

    host::Host& host_;
    std::unique_ptr<OpenFiles> files_;
};

// The one owner of an open file: closes it without a word when it goes
// (after a failure, say), unless it was closed before. Move-only.
class OwnedFile {
public:
    OwnedFile() = default;
    OwnedFile(DosFiles& files, FileHandle handle) : files_(&files), handle_(handle) {}
    ~OwnedFile() { abandon(); }
    OwnedFile(OwnedFile&& other) noexcept : files_(other.files_), handle_(std::exchange(other.handle_, std::nullopt)) {}
    OwnedFile& operator=(OwnedFile&& other) noexcept
    {
        if (this != &other) {
            abandon();
            files_ = other.files_;
            handle_ = std::exchange(other.handle_, std::nullopt);
        }
        return *this;
    }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    bool isOpen() const { return handle_.has_value(); }
    FileHandle handle() const { return *handle_; }
    // Closes; the failure of the closing, nothing when not open.
    MaybeFailure close()
    {
        if (!handle_) return std::nullopt;
        return files_->close(*std::exchange(handle_, std::nullopt));
    }
    void abandon()
    {
        if (handle_) files_->abandon(*std::exchange(handle_, std::nullopt));
    }

private:
    DosFiles* files_ = nullptr;
    std::optional<FileHandle> handle_;
};

// Keeps the listings of DosFiles while it lives.
class KeptListings {
public:
    explicit KeptListings(DosFiles& files) : files_(files) { files_.keepListings(true); }
    ~KeptListings() { files_.keepListings(false); }
    KeptListings(const KeptListings&) = delete;
    KeptListings& operator=(const KeptListings&) = delete;

private:
    DosFiles& files_;
};

}  // namespace rur
