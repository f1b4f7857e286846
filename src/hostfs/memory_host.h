#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error_numbers.h"
#include "hostfs/host.h"

namespace rur::host {

enum class HostCall {
    open, readAt, writeAt, truncate, close, stat, pathKind, listDirectory, homeDirectory, statPath, removeFile
};
inline constexpr std::size_t hostCallKinds = 11;

// A failure the in-memory host gives instead of doing a call.
struct InjectedFailure {
    HostCall call = HostCall::open;
    // Only calls on this path (as the host sees it: "daten/DATEN",
    // "5a___RUR.DAK"); empty for calls on any path. A call on an open file
    // is on the path it was opened by.
    std::string path;
    // The n-th matching call from now on fails; 0 for every matching call.
    int occurrence = 1;
    int error = 0;
};

// A host whose file system lives in memory, for tests, benchmarks and
// fuzzing: files, directories, links and devices, owners and permissions,
// failures injected at the n-th call of a kind, writes that find the disk
// full or move only part of their bytes, reads that bring only part, and a
// count of every call. Paths (slash or backslash between
// names) are relative to a current directory that is always there; "." and
// ".." are followed by name.
class MemoryHost final : public Host {
public:
    // The code of an interrupted call, which no error table knows. The
    // failures of the host's own (a missing file, a full disk, ...) come in
    // the platform's codes (platformErrors in host_errors.h).
    static constexpr int interruption = -1;

    MemoryHost();

    // A code of this platform that the error table turns into `number`, for
    // injecting a failure by what the user is to read.
    static int codeFor(ErrorNumber number);
    // A code that no error table knows.
    static constexpr int unknownCode = 987654;

    // The file system. Parents must exist; a name already there is replaced.
    void addDirectory(const std::string& path);
    void addFile(const std::string& path, std::vector<std::uint8_t> bytes);
    void addSymbolicLink(const std::string& path, const std::string& target);
    // A second name of an existing file.
    void addHardLink(const std::string& existing, const std::string& path);
    // Something that is neither a file nor a directory: a device or a pipe.
    void addDevice(const std::string& path);
    // Owners and permissions of what a name names (without following a
    // link). Everything belongs to the user until given away; files get
    // 0644 unless told otherwise, new ones their permissions less the umask.
    void giveToAnotherUser(const std::string& path);
    void setPermissions(const std::string& path, std::uint32_t permissions);
    std::optional<std::uint32_t> permissions(const std::string& path) const;
    void setUmask(std::uint32_t umask) { umask_ = umask; }
    void setHomeDirectory(std::optional<std::string> home);
    // Typed paths are mapped as on this host; POSIX's unless set.
    void setPathStyle(PathStyle style) { pathStyle_ = style; }

    bool exists(const std::string& path) const;  // without following a link
    // The bytes of a file, following links; nullopt when there is none.
    std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& path) const;
    // The same without a copy; null when there is no such file. Valid until
    // the file system changes.
    const std::vector<std::uint8_t>* fileContent(const std::string& path) const;
    // The names in a directory, sorted.
    std::vector<std::string> names(const std::string& directory) const;
    // Every file below the current directory and elsewhere, by path, sorted.
    std::vector<std::string> allPaths() const;

    // Failures.
    void inject(InjectedFailure failure);
    // Disarms every injected failure, so that a check after the work sees
    // the files as they are; the counts go on.
    void clearFailures() { failures_.clear(); }
    // From now on, writes beyond this many bytes in all find no room.
    void diskFullAfter(std::uint64_t bytes);
    // From now on, no write moves more than this many bytes at once.
    void limitWritesTo(std::size_t bytes);
    // From now on, no read brings more than this many bytes at once.
    void limitReadsTo(std::size_t bytes) { readLimit_ = bytes; }

    // Called at the start of every call, with the path it concerns (the
    // file's own for calls on an open file), before any failure is injected.
    std::function<void(HostCall, const std::string& path)> beforeCall;

    // Counts.
    int calls(HostCall call) const { return calls_[static_cast<std::size_t>(call)]; }
    int totalCalls() const;
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t bytesWritten() const { return bytesWritten_; }
    int openFiles() const { return static_cast<int>(open_.size()); }
    void resetCounts();

    OpenResult open(const std::string& path, OpenMode mode,
                    std::uint32_t permissions = everyoneMayReadAndWrite) override;
    TransferResult readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset) override;
    TransferResult writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset) override;
    int truncate(int file, std::uint64_t size) override;
    int close(int file) override;
    FileStatus stat(int file) override;
    FileStatus statPath(const std::string& path) override;
    int removeFile(const std::string& path) override;
    PathKind pathKind(const std::string& path) override;
    Listing listDirectory(const std::string& path) override;
    std::optional<std::string> homeDirectory() override;
    bool isInterruption(int error) const override { return error == interruption; }
    PathStyle pathStyle() const override { return pathStyle_; }

private:
    struct Node {
        enum class Kind { file, directory, symbolicLink, device } kind = Kind::file;
        std::vector<std::uint8_t> bytes;
        std::string target;  // of a symbolic link
        int links = 0;       // names it has in the file system
        std::uint64_t inode = 0;  // given when it first gets a name
        std::uint32_t permissions = 0644;
        bool ownedByAnother = false;
    };
    struct OpenNode {
        std::shared_ptr<Node> node;
        std::string path;
        bool writable = false;
    };
    struct Armed {
        InjectedFailure failure;
        int seen = 0;
    };

    // The error to give for this call, or 0 to do it.
    int injected(HostCall call, const std::string& path);
    const OpenNode* openNode(int file) const;
    std::shared_ptr<Node> lookUp(const std::string& path, bool followLast) const;
    std::string normalised(const std::string& path) const;
    std::string parentOf(const std::string& normalisedPath) const;
    // Gives the node the name, in place of what had it before.
    void place(const std::string& normalisedPath, std::shared_ptr<Node> node);
    FileStatus statusOf(const Node& node) const;

    std::map<std::string, std::shared_ptr<Node>> nodes_;
    std::map<int, OpenNode> open_;
    int nextFile_ = 3;
    std::optional<std::string> home_;
    PathStyle pathStyle_ = PathStyle::posix;
    std::vector<Armed> failures_;
    std::optional<std::uint64_t> roomLeft_;
    std::optional<std::size_t> writeLimit_;
    std::optional<std::size_t> readLimit_;
    std::uint32_t umask_ = 022;
    std::uint64_t nextInode_ = 1;
    std::array<int, hostCallKinds> calls_{};
    std::uint64_t bytesRead_ = 0;
    std::uint64_t bytesWritten_ = 0;
};

}  // namespace rur::host
