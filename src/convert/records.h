#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rur {

// Two bytes in DATEN naming another record; high == 32 ends the list.
struct RecordRef {
    std::uint8_t high = 0;
    std::uint8_t low = 0;

    friend bool operator==(const RecordRef&, const RecordRef&) = default;
};

inline constexpr std::uint8_t listEndMarker = 32;

// 16-bit signed, as the file format defines it; every byte pair fits.
inline std::int16_t recordNumber(RecordRef ref)
{
    return static_cast<std::int16_t>(ref.high * 30 + ref.low - 29);
}

struct ClassEntry {
    std::string className;  // 5 bytes from the directory, code page 437
    RecordRef classRef;
    std::int16_t pupilCount = 0;
};

struct PupilData {
    std::string surname;
    std::string firstName;
    std::string birthDate;  // always 6 bytes
};

// One record of a class name file, as the record buffer holds it: all zero
// bytes at every opening; only the fields assigned change.
inline constexpr int namRecordLength = 186;

struct NamRecord {
    std::array<std::uint8_t, namRecordLength> bytes{};
};

namespace namField {
inline constexpr int marker = 0;  // 255 in a placeholder, 0 in a pupil record
inline constexpr int surname = 1;
inline constexpr int surnameWidth = 20;
inline constexpr int firstName = 21;
inline constexpr int firstNameWidth = 15;
inline constexpr int birthDate = 36;
inline constexpr int birthDateWidth = 6;
}  // namespace namField

inline constexpr std::uint8_t placeholderMarker = 255;

inline constexpr int classTableCapacity = 50;
inline constexpr int pupilTableCapacity = 41;

// What the reader fills for the conversion: the classes of the directory
// and the pupils of the class at hand, indexed from 1 (slot 0 stays unused).
struct ConversionTables {
    std::array<ClassEntry, classTableCapacity + 1> classTable{};
    std::array<RecordRef, pupilTableCapacity + 1> pupilTable{};
};

}  // namespace rur
