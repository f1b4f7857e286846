#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/records.h"

// Lays out DATEN files from a description, for tests and the demo. Every
// byte the reader looks at is placed here; everything else is filler.
namespace rur::testdata {

inline constexpr int datenRecordBytes = 255;
inline constexpr int directoryFirstRecord = 2;
inline constexpr int directoryLastRecord = 50;

struct PupilSpec {
    std::string surname;
    std::string firstName;
    std::string birthDate = "010180";  // placed at offset 59, cut or blank-filled to 6 bytes
    // When set, stands at offset 6 instead of surname, blank, first name,
    // blank; it may run to the end of the record, over the birth date.
    std::optional<std::string> nameText;
};

struct ClassSpec {
    std::string name;  // the 5 directory bytes, blank-filled
    std::vector<PupilSpec> pupils;
    // When set, the directory entry names this record instead of the one
    // the builder laid out (for references beyond the end of the file).
    std::optional<RecordRef> refOverride;
};

struct ByteOverride {
    int record;  // from 1
    int offset;  // from 0 in the record
    std::vector<std::uint8_t> bytes;
};

struct DatenSpec {
    std::vector<ClassSpec> classes;
    // Applied last, in order; the file grows to hold them.
    std::vector<ByteOverride> overrides;
    // When set, the file is cut to this many bytes at the very end.
    std::optional<std::size_t> truncateTo;
};

// The reference that names record `number` (from 2), never with high == 32.
RecordRef refTo(int number);

// Where the builder puts things: the class record of class c and the pupil
// record of pupil p of class c (both from 0).
int classRecordNumber(const DatenSpec& layout, std::size_t c);
int pupilRecordNumber(const DatenSpec& layout, std::size_t c, std::size_t p);

// The directory entry of class c (from 0): its record and its offset there.
struct EntryPlace {
    int record;
    int offset;
};
EntryPlace directoryEntryPlace(std::size_t c);

std::vector<std::uint8_t> buildDaten(const DatenSpec& layout);
bool writeDaten(const std::string& path, const DatenSpec& layout);

// Shorthand for a ByteOverride of text bytes.
ByteOverride textAt(int record, int offset, const std::string& text);

}  // namespace rur::testdata
