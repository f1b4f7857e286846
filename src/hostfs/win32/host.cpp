#include "hostfs/win32/host.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "hostfs/win32_path.h"

namespace rur::host {
namespace {

constexpr DWORD largestTransfer = std::numeric_limits<DWORD>::max() / 2;

std::optional<std::wstring> wide(const std::string& path)
{
    const std::optional<std::u16string> units = utf16FromUtf8(path);
    if (!units) return std::nullopt;
    return std::wstring(units->begin(), units->end());
}

std::string narrow(const wchar_t* text)
{
    std::u16string units;
    for (; *text != L'\0'; ++text) units += static_cast<char16_t>(*text);
    return utf8FromUtf16(units);
}

HANDLE handleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

OpenResult refuse(HANDLE file, DWORD error)
{
    ::CloseHandle(file);
    return {-1, static_cast<int>(error)};
}

}  // namespace

OpenResult WindowsHost::open(const std::string& path, OpenMode mode, std::uint32_t)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name) return {-1, ERROR_INVALID_NAME};

    const bool writing = mode != OpenMode::readExisting;
    const DWORD access = mode == OpenMode::readExisting ? GENERIC_READ
                         : mode == OpenMode::readWriteCreate ? GENERIC_READ | GENERIC_WRITE
                                                             : GENERIC_WRITE;
    // DATEN may be open in the school's own program; a class file is ours alone.
    const DWORD sharing = writing ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Never truncated on opening: the file layer first checks what it opened.
    const DWORD disposition = writing ? OPEN_ALWAYS : OPEN_EXISTING;
    // A link (a reparse point) as the name of a file to be written is opened
    // as itself, not followed, and refused.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (writing ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = ::CreateFileW(name->c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(::GetLastError())};
    // OPEN_ALWAYS tells a file that was there by this code.
    const bool created = writing && ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (writing) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file, &info)) return refuse(file, ::GetLastError());
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return refuse(file, ERROR_ACCESS_DENIED);
    }

    const int descriptor =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (writing ? _O_RDWR : _O_RDONLY));
    if (descriptor < 0) return refuse(file, ERROR_TOO_MANY_OPEN_FILES);
    return {descriptor, 0, created};
}

TransferResult WindowsHost::readAt(int file, std::span<std::uint8_t> into, std::uint64_t offset)
{
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(into.size(), largestTransfer));
    OVERLAPPED position = at(offset);
    DWORD got = 0;
    if (!::ReadFile(handleOf(file), into.data(), asked, &got, &position)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) return {0, 0};
        return {0, static_cast<int>(error)};
    }
    return {got, 0};
}

TransferResult WindowsHost::writeAt(int file, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), largestTransfer));
    OVERLAPPED position = at(offset);
    DWORD put = 0;
    if (!::WriteFile(handleOf(file), bytes.data(), asked, &put, &position)) {
        return {0, static_cast<int>(::GetLastError())};
    }
    return {put, 0};
}

int WindowsHost::truncate(int file, std::uint64_t size)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const HANDLE handle = handleOf(file);
    if (!::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
        return static_cast<int>(::GetLastError());
    }
    return 0;
}

int WindowsHost::close(int file)
{
    if (::_close(file) != 0) return static_cast<int>(_doserrno);
    return 0;
}

FileStatus WindowsHost::stat(int file)
{
    const HANDLE handle = handleOf(file);
    // Devices (CON, NUL, COM1...) and pipes are no files of the program.
    if (::GetFileType(handle) != FILE_TYPE_DISK) return {FileKind::other, 0, 0, 0};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return {FileKind::other, 0, 0, static_cast<int>(::GetLastError())};
    const FileKind kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::directory : FileKind::regular;
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return {kind, info.nNumberOfLinks, size, 0};
}

// Windows tells a file's identity only through an open handle, so a name's
// status leaves it 0, as stat does. Some names (the devices NUL, CON, COM1)
// cannot be looked at without opening them: for a name that cannot be
// looked at, the opening decides, and the check of the open handle refuses
// what is no file on a disk.
FileStatus WindowsHost::statPath(const std::string& path)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name) return {FileKind::other, 0, 0, ERROR_INVALID_NAME};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data)) return {FileKind::regular, 1, 0, 0};
    const FileKind kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::directory : FileKind::regular;
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return {kind, 1, size, 0};
}

int WindowsHost::removeFile(const std::string& path)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name) return ERROR_INVALID_NAME;
    return ::DeleteFileW(name->c_str()) ? 0 : static_cast<int>(::GetLastError());
}

PathKind WindowsHost::pathKind(const std::string& path)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name) return PathKind::missing;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::directory : PathKind::other;
}

Listing WindowsHost::listDirectory(const std::string& path)
{
    std::optional<std::wstring> pattern = wide(path);
    if (!pattern) return {{}, ERROR_INVALID_NAME};
    if (!pattern->empty() && pattern->back() != L'\\' && pattern->back() != L'/') *pattern += L'\\';
    *pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {{}, static_cast<int>(::GetLastError())};
    Listing listing;
    do {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..") listing.names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return listing;
}

std::optional<std::string> WindowsHost::homeDirectory()
{
    const wchar_t* profile = ::_wgetenv(L"USERPROFILE");
    if (profile == nullptr || *profile == L'\0') return std::nullopt;
    return narrow(profile);
}

bool WindowsHost::isInterruption(int) const
{
    // Windows file calls are not interrupted by signals.
    return false;
}

}  // namespace rur::host
