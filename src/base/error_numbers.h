#pragma once

#include <cstdint>

namespace rur {

// The number a failed step leaves behind; 0 means no failure.
//
// The numbers are the run-time error numbers of the BASIC the program was
// first written in, kept because the texts the user reads are chosen by
// them (fileErrorText, base/file_error_text.h) and every number a host
// failure can become has its row in the host error tables
// (hostfs/host_errors.h). 75, the path/file access error, shares 76's text
// "Suchweg nicht gefunden!": the old program's message table has no text of
// its own for it. A refused permission on an existing file or directory
// (EACCES, ERROR_ACCESS_DENIED) is 75, so that is what a user reads for a
// class file another user's directory will not take.
using ErrorNumber = std::int16_t;

namespace err {
inline constexpr ErrorNumber none = 0;
inline constexpr ErrorNumber invalidArgument = 5;
inline constexpr ErrorNumber overflow = 6;
inline constexpr ErrorNumber outOfMemory = 7;
inline constexpr ErrorNumber outOfTextSpace = 14;
inline constexpr ErrorNumber fileNotFound = 53;
inline constexpr ErrorNumber deviceIoError = 57;
inline constexpr ErrorNumber diskFull = 61;
inline constexpr ErrorNumber inputPastEnd = 62;
inline constexpr ErrorNumber badRecordNumber = 63;
inline constexpr ErrorNumber badFileName = 64;
inline constexpr ErrorNumber tooManyFiles = 67;
inline constexpr ErrorNumber deviceUnavailable = 68;
inline constexpr ErrorNumber permissionDenied = 70;
inline constexpr ErrorNumber diskNotReady = 71;
inline constexpr ErrorNumber diskMediaError = 72;
inline constexpr ErrorNumber pathFileAccessError = 75;
inline constexpr ErrorNumber pathNotFound = 76;
}  // namespace err

}  // namespace rur
