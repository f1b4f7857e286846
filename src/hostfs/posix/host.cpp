#include "hostfs/posix/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace rur::host {
namespace {

bool isWriting(OpenMode mode)
{
    return mode != OpenMode::readExisting;
}

int openFlags(OpenMode mode)
{
    // Non-blocking so that opening a pipe or a device never hangs; on the
    // regular files that the file layer keeps open it changes nothing.
    constexpr int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
    case OpenMode::readExisting: return common | O_RDONLY;
    // Written files never follow a link in their last name; emptying one
    // is left to the caller, once it knows the file is its own.
    case OpenMode::readWriteCreate: return common | O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenMode::writeCreate: return common | O_WRONLY | O_CREAT | O_NOFOLLOW;
    }
    return common | O_RDONLY;
}

FileStatus statusOf(const struct stat& info)
{
    const FileKind kind = S_ISREG(info.st_mode) ? FileKind::regular
                          : S_ISDIR(info.st_mode) ? FileKind::directory
                                                  : FileKind::other;
    FileStatus status{kind, static_cast<std::uint64_t>(info.st_nlink), static_cast<std::uint64_t>(info.st_size), 0};
    status.device = static_cast<std::uint64_t>(info.st_dev);
    status.inode = static_cast<std::uint64_t>(info.st_ino);
    status.ownedByUser = info.st_uid == ::geteuid();
    status.permissions = static_cast<std::uint32_t>(info.st_mode & 0777);
    return status;
}

// A name that comes and goes between the two openings below is tried again
// a few times, then given up as missing.
constexpr int raceAttempts = 4;

}  // namespace

OpenResult PosixHost::open(const std::string& path, OpenMode mode, std::uint32_t permissions)
{
    const int flags = openFlags(mode);
    const auto failed = [&] {
        // O_NOFOLLOW reports a link in the last name as ELOOP: a refused access.
        return OpenResult{-1, isWriting(mode) && errno == ELOOP ? EACCES : errno};
    };
    if (!isWriting(mode)) {
        const int file = ::open(path.c_str(), flags);
        return file >= 0 ? OpenResult{file, 0} : failed();
    }
    // Made here, or there before: a file this run made is the run's to take
    // back, one that was there is not.
    for (int attempt = 0; attempt < raceAttempts; ++attempt) {
        const int made = ::open(path.c_str(), flags | O_EXCL, static_cast<mode_t>(permissions));
        if (made >= 0) return {made, 0, true};
        if (errno != EEXIST) return failed();
        const int existing = ::open(path.c_str(), flags & ~O_CREAT);
        if (existing >= 0) return {existing, 0};
        if (errno != ENOENT) return failed();
    }
    return failed();
}

TransferResult PosixHost::readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset)
{
    const ssize_t got = ::pread(file, into.data(), into.size(), static_cast<off_t>(offset));
    if (got < 0) return {0, errno};
    return {static_cast<std::size_t>(got), 0};
}

TransferResult PosixHost::writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    const ssize_t put = ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0) return {0, errno};
    return {static_cast<std::size_t>(put), 0};
}

int PosixHost::truncate(int file, std::uint64_t size)
{
    return ::ftruncate(file, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int PosixHost::close(int file)
{
    // A close interrupted on Linux has still released the descriptor.
    if (::close(file) != 0 && errno != EINTR) return errno;
    return 0;
}

FileStatus PosixHost::stat(int file)
{
    struct stat info {};
    if (::fstat(file, &info) != 0) return {FileKind::other, 0, 0, errno};
    return statusOf(info);
}

FileStatus PosixHost::statPath(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {FileKind::other, 0, 0, errno};
    return statusOf(info);
}

int PosixHost::removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

PathKind PosixHost::pathKind(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return PathKind::missing;
    if (S_ISDIR(info.st_mode)) return PathKind::directory;
    if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return PathKind::directory;
    }
    return PathKind::other;
}

Listing PosixHost::listDirectory(const std::string& path)
{
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) return {{}, errno};
    Listing listing;
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") listing.names.push_back(name);
        errno = 0;
    }
    listing.error = errno;
    ::closedir(directory);
    return listing;
}

std::optional<std::string> PosixHost::homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::string(home);
}

bool PosixHost::isInterruption(int error) const
{
    return error == EINTR;
}

}  // namespace rur::host
