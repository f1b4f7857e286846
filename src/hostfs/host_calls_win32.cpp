/*
 * Carries out the file layer's operations through the Windows API: opening, reading and writing at
 * an offset, closing, and questions about names. Paths arrive as UTF-8 and are converted to UTF-16
 * for the wide calls. openRegularFile inspects the file through its open handle, empties it if
 * asked, and only then wraps the handle in a descriptor; readAt and writeAt fetch the handle back
 * from it, and closeFile releases both together. Failures are returned as Windows error codes.
 */
#include "hostfs/host_calls.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "hostfs/windows_path.h"

// The file calls on Windows. A descriptor is a C runtime descriptor that owns
// the file's handle, so the layer above keeps counting in ints.
namespace rur::host {
namespace {

// ReadFile and WriteFile count in a DWORD, so longer spans go in pieces of at most 2147483647
// bytes.
constexpr DWORD largestTransfer = std::numeric_limits<DWORD>::max() / 2;

std::optional<std::wstring> wide(const std::string& path)
{
    const std::optional<std::u16string> units = utf16FromUtf8(path);
    if (!units) return std::nullopt;
    // wchar_t has 16 bits on Windows, so the units carry over one to one, surrogate pairs
    // included.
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

// Gives a call its own position, independent of the file pointer. Offset 4294967301 becomes Offset
// 5 and OffsetHigh 1.
OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// Takes over the handle and closes it. The error comes in as an argument, so it is fetched before
// CloseHandle can replace it.
OpenResult refuse(HANDLE file, DWORD error)
{
    ::CloseHandle(file);
    return {-1, static_cast<int>(error)};
}

}  // namespace

OpenResult openRegularFile(const std::string& path, OpenMode mode)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name) return {-1, ERROR_INVALID_NAME};

    const bool writing = mode != OpenMode::readExisting;
    const DWORD access = mode == OpenMode::readExisting ? GENERIC_READ
                         : mode == OpenMode::readWriteCreate ? GENERIC_READ | GENERIC_WRITE
                                                             : GENERIC_WRITE;
    // DATEN may be open in the school's own program; a class file is ours alone.
    const DWORD sharing = writing ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Never truncated on opening: a link or a second name of another file is
    // found first, and only then is anything changed.
    const DWORD disposition = writing ? OPEN_ALWAYS : OPEN_EXISTING;
    // With FILE_FLAG_OPEN_REPARSE_POINT a symbolic link is opened itself instead of its target, so
    // the attribute test below can see it.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (writing ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = ::CreateFileW(name->c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(::GetLastError())};

    // Devices (CON, NUL, COM1...) and pipes are no files of the program.
    if (::GetFileType(file) != FILE_TYPE_DISK) return refuse(file, ERROR_ACCESS_DENIED);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) return refuse(file, ::GetLastError());
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return refuse(file, ERROR_ACCESS_DENIED);
    if (writing && ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1)) {
        return refuse(file, ERROR_ACCESS_DENIED);
    }
    if (mode == OpenMode::writeTruncateCreate) {
        // SetEndOfFile cuts at the file pointer, which is therefore moved to 0 first.
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
            return refuse(file, ::GetLastError());
        }
    }

    const int descriptor =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (writing ? _O_RDWR : _O_RDONLY));
    // On success the descriptor owns the handle and must be closed with _close; on failure the
    // handle is still ours to close.
    if (descriptor < 0) return refuse(file, ERROR_TOO_MANY_OPEN_FILES);
    return {descriptor, 0};
}

TransferResult readAt(int descriptor, std::span<std::uint8_t> into, std::uint64_t offset)
{
    const HANDLE file = handleOf(descriptor);
    std::size_t done = 0;
    // Reads on until the span is full or the file ends. Asking 16 bytes of a 10-byte file gets 10,
    // then the end, and returns count 10 with error 0.
    while (done < into.size()) {
        const auto asked = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, largestTransfer));
        OVERLAPPED position = at(offset + done);
        DWORD got = 0;
        if (!::ReadFile(file, into.data() + done, asked, &got, &position)) {
            const DWORD error = ::GetLastError();
            // A read with an OVERLAPPED position at the end of the file fails with this code,
            // which is no failure for the caller.
            if (error == ERROR_HANDLE_EOF) break;
            return {done, static_cast<int>(error)};
        }
        if (got == 0) break;
        done += got;
    }
    return {done, 0};
}

TransferResult writeAt(int descriptor, std::span<const std::uint8_t> bytes, std::uint64_t offset)
{
    const HANDLE file = handleOf(descriptor);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, largestTransfer));
        OVERLAPPED position = at(offset + done);
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data() + done, asked, &put, &position)) {
            return {done, static_cast<int>(::GetLastError())};
        }
        // A write that moves nothing would repeat this loop forever, so it is reported as a full
        // disk.
        if (put == 0) return {done, ERROR_DISK_FULL};
        done += put;
    }
    return {done, 0};
}

int closeFile(int descriptor)
{
    // _doserrno holds the system's code, the same kind the other functions return; errno would be
    // a C runtime number.
    if (::_close(descriptor) != 0) return static_cast<int>(_doserrno);
    return 0;
}

bool nameExists(const std::string& path)
{
    const std::optional<std::wstring> name = wide(path);
    // The attributes are those of the name itself, so a link counts even when its target is gone.
    return name && ::GetFileAttributesW(name->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::string& path)
{
    const std::optional<std::wstring> name = wide(path);
    if (!name) return false;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing name would
    // pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::vector<std::string>> directoryNames(const std::string& path)
{
    std::optional<std::wstring> pattern = wide(path);
    if (!pattern) return std::nullopt;
    // FindFirstFileW wants a pattern: "C:\RUR" becomes "C:\RUR\*", and an empty path becomes "*",
    // the current directory.
    if (!pattern->empty() && pattern->back() != L'\\' && pattern->back() != L'/') *pattern += L'\\';
    *pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<std::string> names;
    // FindFirstFileW has already delivered an entry, so it is used before the next is fetched.
    do {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::optional<std::string> homeDirectory()
{
    const wchar_t* profile = ::_wgetenv(L"USERPROFILE");
    // A variable that is set but empty counts as no home directory.
    if (profile == nullptr || *profile == L'\0') return std::nullopt;
    return narrow(profile);
}

}  // namespace rur::host
