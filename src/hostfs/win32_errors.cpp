/*
 * Maps Windows error codes to the program's error numbers without including any Windows header, so
 * it compiles on every platform. The codes are plain constants, paired with error numbers in one
 * table. The table is exposed as a span and also serves the lookup of a single code, which passes
 * on the failing step for codes that have no row.
 */
#include "hostfs/win32_errors.h"

#include <array>

namespace rur {
namespace {

// Values from winerror.h, named as there.
namespace win {
// These must stay equal to the system's values, because GetLastError results are compared with
// them as bare ints. No header is included here that would reveal a mistyped number.
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int notEnoughMemory = 8;
inline constexpr int outOfMemory = 14;
inline constexpr int invalidDrive = 15;
inline constexpr int writeProtect = 19;
inline constexpr int badUnit = 20;
inline constexpr int notReady = 21;
inline constexpr int crc = 23;
inline constexpr int seek = 25;
inline constexpr int notDosDisk = 26;
inline constexpr int sectorNotFound = 27;
inline constexpr int writeFault = 29;
inline constexpr int readFault = 30;
inline constexpr int genFailure = 31;
inline constexpr int sharingViolation = 32;
inline constexpr int lockViolation = 33;
inline constexpr int wrongDisk = 34;
// Windows has two codes for a full disk, this one and 112; both get a row leading to diskFull.
inline constexpr int handleDiskFull = 39;
inline constexpr int badNetPath = 53;
inline constexpr int devNotExist = 55;
inline constexpr int badNetName = 67;
inline constexpr int invalidParameter = 87;
inline constexpr int diskFull = 112;
inline constexpr int invalidName = 123;
inline constexpr int badPathName = 161;
inline constexpr int filenameExcedRange = 206;
inline constexpr int fileTooLarge = 223;
inline constexpr int directory = 267;
inline constexpr int noMediaInDrive = 1112;
inline constexpr int ioDevice = 1117;
inline constexpr int diskQuotaExceeded = 1295;
inline constexpr int cantResolveFilename = 1921;  // too many links in a row
}  // namespace win

// Several Windows codes share one error number, so the mapping cannot be reversed. Access denied
// (5) is kept apart from sharing and lock violations (32, 33): the first becomes
// pathFileAccessError, the others permissionDenied. WindowsHost also returns codes of its own
// choosing that rely on these rows: 123 for a path that is not valid UTF-8 gives badFileName, and
// 4 when no descriptor can be had gives tooManyFiles.
constexpr auto table = std::to_array<HostErrorMapping>({
    {win::fileNotFound, err::fileNotFound},
    {win::pathNotFound, err::pathNotFound},
    {win::badPathName, err::pathNotFound},
    {win::directory, err::pathNotFound},
    {win::badNetPath, err::pathNotFound},
    {win::badNetName, err::pathNotFound},
    {win::cantResolveFilename, err::pathNotFound},
    {win::tooManyOpenFiles, err::tooManyFiles},
    {win::accessDenied, err::pathFileAccessError},
    {win::writeProtect, err::permissionDenied},
    {win::sharingViolation, err::permissionDenied},  // another program has it open
    {win::lockViolation, err::permissionDenied},
    {win::notEnoughMemory, err::outOfMemory},
    {win::outOfMemory, err::outOfMemory},
    {win::invalidDrive, err::deviceUnavailable},
    {win::badUnit, err::deviceUnavailable},
    {win::devNotExist, err::deviceUnavailable},
    {win::notReady, err::diskNotReady},
    {win::noMediaInDrive, err::diskNotReady},
    {win::wrongDisk, err::diskNotReady},
    {win::crc, err::diskMediaError},
    {win::seek, err::diskMediaError},
    {win::notDosDisk, err::diskMediaError},
    {win::sectorNotFound, err::diskMediaError},
    {win::writeFault, err::deviceIoError},
    {win::readFault, err::deviceIoError},
    {win::genFailure, err::deviceIoError},
    {win::ioDevice, err::deviceIoError},
    {win::handleDiskFull, err::diskFull},
    {win::diskFull, err::diskFull},
    {win::fileTooLarge, err::diskFull},
    {win::diskQuotaExceeded, err::diskFull},
    {win::invalidName, err::badFileName},
    {win::filenameExcedRange, err::badFileName},
    {win::invalidParameter, err::badFileName},
});

}  // namespace

std::span<const HostErrorMapping> windowsErrorTable()
{
    // The span refers to the constant table itself, which has static lifetime, so callers may keep
    // it.
    return table;
}

ErrorNumber errorNumberForWindowsError(int windowsError, HostStep step)
{
    return errorNumberIn(table, windowsError, step);
}

}  // namespace rur
