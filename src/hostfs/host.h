#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The host operating system as the file layer sees it: every call into it
// goes through this interface, so that an in-memory host can stand in for
// it in tests and another platform can bring its own. Paths are the host's
// own spelling; failures come back as the platform's own error codes
// (errno values on POSIX, GetLastError codes on Windows), which
// errorNumberFor (host_errors.h) turns into the program's numbers.
namespace rur::host {

enum class OpenMode {
    readExisting,     // the file must exist; nothing is created or changed
    readWriteCreate,  // created when missing, never shortened
    writeCreate,      // created when missing, opened for writing
};

enum class FileKind { regular, directory, other };

// What a name in a directory is: nothing, a directory (also through a
// symbolic link), or anything else (a file, a dangling link, ...).
enum class PathKind { missing, directory, other };

struct OpenResult {
    int file = -1;  // the host's handle of the open file
    int error = 0;  // 0 when opened
    bool created = false;  // the opening made the file
};

// Permission bits (owner, group, others) of a new file before the umask.
inline constexpr std::uint32_t everyoneMayReadAndWrite = 0666;

struct TransferResult {
    std::size_t count = 0;  // bytes moved, also before a failure
    int error = 0;
};

struct FileStatus {
    FileKind kind = FileKind::other;
    std::uint64_t linkCount = 0;  // names the file has in the file system
    std::uint64_t size = 0;
    int error = 0;
    // Which file it is: the same device and inode, the same file. Both 0
    // where the host cannot tell a file by its name alone.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool ownedByUser = true;  // by the effective user; always where files have no owners
    std::uint32_t permissions = everyoneMayReadAndWrite;  // rwx of owner, group, others
};

// How the host takes a typed DOS path. POSIX: the drive letter is dropped,
// slashes separate and each name is looked up whatever its case (dos_path.h).
// Windows: the path stays as typed, drive letter and all, and Windows finds
// names whatever their case itself (win32_path.h).
enum class PathStyle { posix, windows };

struct Listing {
    std::vector<std::string> names;  // without "." and "..", in no particular order
    int error = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Never waits (a pipe or a device does not hang the program). A file to
    // be written is never reached through a symbolic link in its last name:
    // that fails with EACCES and creates nothing. A file created gets
    // `permissions` less the process's umask.
    virtual OpenResult open(const std::string& path, OpenMode mode,
                            std::uint32_t permissions = everyoneMayReadAndWrite) = 0;
    // One read at `offset`; it may bring fewer bytes than asked for before
    // the end, and brings none at the end.
    virtual TransferResult readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset) = 0;
    // One write at `offset`; it may move fewer bytes than given.
    virtual TransferResult writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset) = 0;
    virtual int truncate(int file, std::uint64_t size) = 0;
    // The handle is released whatever the result.
    virtual int close(int file) = 0;
    virtual FileStatus stat(int file) = 0;
    // What the name is, following links, without opening it.
    virtual FileStatus statPath(const std::string& path) = 0;
    virtual int removeFile(const std::string& path) = 0;
    virtual PathKind pathKind(const std::string& path) = 0;
    virtual Listing listDirectory(const std::string& path) = 0;
    virtual std::optional<std::string> homeDirectory() = 0;
    // Whether a call that failed with `error` was only interrupted, and is
    // to be made again.
    virtual bool isInterruption(int error) const = 0;
    virtual PathStyle pathStyle() const = 0;
};

}  // namespace rur::host
