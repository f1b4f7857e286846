/*
 * Builds a pupil data file in memory from a description and can write it to disk. The file is a
 * row of fixed-size records counted from 1: a heading, the class directory, then each class record
 * with its pupils right behind it. The directory entries, the pupil tables and the layout take
 * their record numbers from the same functions, which keeps the references in step with the
 * places. Overrides and a cut-off come last, so a test can spoil a well-formed file on purpose.
 */
#include "daten_builder/daten_builder.h"

#include <algorithm>
#include <fstream>

namespace rur::testdata {
namespace {

constexpr std::uint8_t blank = 32;
constexpr int entriesPerRecord = 31;
constexpr int entryBytes = 8;
constexpr int pupilGroupOffset = 62;
constexpr int pupilGroupBytes = 4;
constexpr int nameTextOffset = 6;
constexpr int birthDateOffset = 59;
constexpr int firstClassRecord = directoryLastRecord + 1;

std::string fitted(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// Writes over what is there and lengthens the file with blanks where needed. Nothing stops at the
// end of a record, so callers cut their text if it must not run into the next one.
void put(std::vector<std::uint8_t>& file, int record, int offset, const std::string& text)
{
    const std::size_t start = static_cast<std::size_t>(record - 1) * datenRecordBytes + static_cast<std::size_t>(offset);
    if (file.size() < start + text.size()) file.resize(start + text.size(), blank);
    for (std::size_t i = 0; i < text.size(); ++i) file[start + i] = static_cast<std::uint8_t>(text[i]);
}

void putBytes(std::vector<std::uint8_t>& file, int record, int offset, const std::vector<std::uint8_t>& bytes)
{
    put(file, record, offset, std::string(bytes.begin(), bytes.end()));
}

// Only ever lengthens the file; records already laid out keep their bytes.
void ensureRecords(std::vector<std::uint8_t>& file, int records)
{
    const std::size_t size = static_cast<std::size_t>(records) * datenRecordBytes;
    if (file.size() < size) file.resize(size, blank);
}

// Filler the reader must never look at: a running number at the start of
// each record and a few invented administrative bytes.
std::string recordNumberText(int number)
{
    std::string digits = std::to_string(number);
    // Padded to six digits, so 42 becomes 000042; a longer number is not cut.
    return std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

void layOutClassRecord(std::vector<std::uint8_t>& file, const DatenSpec& layout, std::size_t c)
{
    const int record = classRecordNumber(layout, c);
    ensureRecords(file, record);
    put(file, record, 0, layout.classes[c].name.substr(0, 5));
    put(file, record, 10, "KL-LEHRER-XX");
    const auto& pupils = layout.classes[c].pupils;
    // Pupils beyond the table's capacity get no reference in the class record.
    for (std::size_t p = 0; p < pupils.size() && p < static_cast<std::size_t>(pupilTableCapacity); ++p) {
        const RecordRef ref = refTo(pupilRecordNumber(layout, c, p));
        const int offset = pupilGroupOffset + static_cast<int>(p) * pupilGroupBytes;
        putBytes(file, record, offset, {ref.high, ref.low, 'x', 'y'});
    }
}

void layOutPupilRecord(std::vector<std::uint8_t>& file, int record, const PupilSpec& pupil)
{
    ensureRecords(file, record);
    put(file, record, 0, recordNumberText(record));
    put(file, record, birthDateOffset, fitted(pupil.birthDate, 6));
    put(file, record, 70, "EV M D 1");
    if (pupil.nameText) {
        // A given name text may run to the end of the record. It is written last and so covers the
        // birth date and the bytes at 70 if it is long enough.
        put(file, record, nameTextOffset, pupil.nameText->substr(0, datenRecordBytes - nameTextOffset));
    } else {
        const std::string text = pupil.surname + " " + pupil.firstName + " ";
        // Cut to 59 - 6 = 53 bytes, which keeps it clear of the birth date.
        put(file, record, nameTextOffset, text.substr(0, birthDateOffset - nameTextOffset));
    }
}

}  // namespace

RecordRef refTo(int number)
{
    const int sum = number + 29;  // high * 30 + low
    // Keeps low between 1 and 30: record 1 gives the sum 30 and so 0 and 30, record 2 gives 31 and
    // so 1 and 1.
    int high = (sum - 1) / 30;
    int low = sum - high * 30;
    // A high byte equal to the marker would read as the end of the list. One less in high and 30
    // more in low give the same sum.
    if (high == listEndMarker) {
        high -= 1;
        low += 30;
    }
    return {static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low)};
}

int classRecordNumber(const DatenSpec& layout, std::size_t c)
{
    int record = firstClassRecord;
    for (std::size_t i = 0; i < c; ++i) {
        // A class takes its own record and one per pupil, 41 at most. After classes of 3 and 50
        // pupils the third one starts 4 + 42 = 46 records behind the first. buildDaten must stop
        // at the same 41, or pupils would land in the next class.
        record += 1 + static_cast<int>(std::min(layout.classes[i].pupils.size(), std::size_t{41}));
    }
    return record;
}

int pupilRecordNumber(const DatenSpec& layout, std::size_t c, std::size_t p)
{
    return classRecordNumber(layout, c) + 1 + static_cast<int>(p);
}

EntryPlace directoryEntryPlace(std::size_t c)
{
    const int index = static_cast<int>(c);
    // Class 30 is the last in the first directory record, at offset 240; class 31 opens the next
    // record at offset 0.
    return {directoryFirstRecord + index / entriesPerRecord, (index % entriesPerRecord) * entryBytes};
}

std::vector<std::uint8_t> buildDaten(const DatenSpec& layout)
{
    std::vector<std::uint8_t> file;
    // The directory is there in full even without a single class.
    ensureRecords(file, directoryLastRecord);
    put(file, 1, 0, "SCHULDATEN 000000 ERFUNDEN");
    for (int record = directoryFirstRecord; record <= directoryLastRecord; ++record) {
        // Offset 248 is 31 * 8, just behind the last entry.
        put(file, record, 248, "VERZ" + std::to_string(record));
    }
    for (std::size_t c = 0; c < layout.classes.size(); ++c) {
        const EntryPlace place = directoryEntryPlace(c);
        // Classes that no longer fit the directory are left out together with their records.
        if (place.record > directoryLastRecord) break;
        const ClassSpec& entry = layout.classes[c];
        // An override changes only where the entry points; the class is still laid out in its
        // computed place.
        const RecordRef ref = entry.refOverride.value_or(refTo(classRecordNumber(layout, c)));
        put(file, place.record, place.offset, fitted(entry.name, 5));
        putBytes(file, place.record, place.offset + 5, {ref.high, ref.low, '#'});
        layOutClassRecord(file, layout, c);
        for (std::size_t p = 0; p < entry.pupils.size() && p < 41; ++p) {
            layOutPupilRecord(file, pupilRecordNumber(layout, c, p), entry.pupils[p]);
        }
    }
    // After the layout, so that these bytes win; a later override wins over an earlier one.
    for (const ByteOverride& override : layout.overrides) putBytes(file, override.record, override.offset, override.bytes);
    // Can only shorten the file, and also cuts what an override added past that length.
    if (layout.truncateTo && *layout.truncateTo < file.size()) file.resize(*layout.truncateTo);
    return file;
}

bool writeDaten(const std::string& path, const DatenSpec& layout)
{
    const std::vector<std::uint8_t> bytes = buildDaten(layout);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the answer, so a failed opening or writing gives false instead of going
    // unnoticed when the stream closes.
    return static_cast<bool>(out.flush());
}

ByteOverride textAt(int record, int offset, const std::string& text)
{
    return {record, offset, std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace rur::testdata
