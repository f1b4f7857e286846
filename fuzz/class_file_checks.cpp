/*
 * Holds the header and name files of converted classes against a layout built here, byte for byte.
 * PupilRecords gathers the expected records as a caller adds pupils, and checkClassFiles compares
 * one class's two files with them. checkClassFilesAgree needs no such records: it takes the pupil
 * count from each header file. Both leave the length, markers and placeholders of the name file to
 * checkNameFileShape.
 */
#include "class_file_checks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "fuzz_support.h"

namespace rur::fuzzing {
namespace {

constexpr std::size_t placeholders = 40;
constexpr std::string_view headerSuffix = "RUR.DAK";
constexpr std::string_view nameSuffix = "RUR.NAM";

// The text's first `width` bytes at `field`, blanks after them.
void placeField(std::uint8_t* field, std::string_view text, std::size_t width)
{
    const std::size_t taken = std::min(text.size(), width);
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (taken > 0) std::memcpy(field, text.data(), taken);
    std::memset(field + taken, ' ', width - taken);
}

bool isPlaceholder(const std::uint8_t* record)
{
    static constexpr std::array<std::uint8_t, namRecordLength> zeros{};
    return record[0] == placeholderMarker && std::memcmp(record + 1, zeros.data(), zeros.size() - 1) == 0;
}

// The name file's records: `pupils` pupil records (marker 0) then
// placeholders up to record 40.
void checkNameFileShape(const std::vector<std::uint8_t>& bytes, std::size_t pupils)
{
    const auto recordLength = static_cast<std::size_t>(namRecordLength);
    require(bytes.size() % recordLength == 0);
    // 3 pupils need 40 records, 37 of them placeholders; 41 pupils need 41 and no placeholder. The
    // loop below relies on this length to stay inside the file. Further whole records are accepted
    // and not looked at.
    require(bytes.size() >= std::max(pupils, placeholders) * recordLength);
    for (std::size_t r = 0; r < std::max(pupils, placeholders); ++r) {
        const std::uint8_t* record = bytes.data() + r * recordLength;
        require(r < pupils ? record[0] == 0 : isPlaceholder(record));
    }
}

}  // namespace

void PupilRecords::add(std::string_view surname, std::string_view firstName, std::string_view birthDate)
{
    require(count_ < static_cast<std::size_t>(pupilTableCapacity));
    std::uint8_t* record = bytes_.data() + count_ * static_cast<std::size_t>(namRecordLength);
    // Sets the marker and any bytes outside the fields to 0; clear() resets only the count, so an
    // earlier class's bytes can still lie here.
    std::memset(record, 0, static_cast<std::size_t>(namRecordLength));
    placeField(record + namField::surname, surname, namField::surnameWidth);
    placeField(record + namField::firstName, firstName, namField::firstNameWidth);
    placeField(record + namField::birthDate, birthDate, namField::birthDateWidth);
    ++count_;
}

bool isClassFile(const std::string& path)
{
    return path.find('/') == std::string::npos && path.size() >= 7 &&
           (path.ends_with(headerSuffix) || path.ends_with(nameSuffix));
}

void checkOnlyClassFiles(const host::MemoryHost& host, const std::string& datenDirectory,
                         const std::string& datenPath, const std::vector<std::uint8_t>& datenBytes)
{
    require(host.openFiles() == 0);
    const std::vector<std::uint8_t>* daten = host.fileContent(datenPath);
    require(daten != nullptr && *daten == datenBytes);
    for (const std::string& path : host.allPaths()) {
        require(path == datenDirectory || path == datenPath || isClassFile(path));
    }
}

void checkClassFiles(const host::MemoryHost& host, const std::string& headerPath, const std::string& namePath,
                     const std::string& className, std::span<const std::uint8_t> pupilRecords)
{
    const std::size_t pupils = pupilRecords.size() / static_cast<std::size_t>(namRecordLength);
    require(pupils >= 1 && pupils <= static_cast<std::size_t>(pupilTableCapacity));
    // For "5a___" and 23 pupils: the name, CR LF, blank, "23", blank, CR LF, 13 bytes in all.
    const std::string header = className + "\r\n " + std::to_string(pupils) + " \r\n";
    const std::vector<std::uint8_t>* written = host.fileContent(headerPath);
    require(written != nullptr && written->size() == header.size() &&
            std::memcmp(written->data(), header.data(), header.size()) == 0);
    const std::vector<std::uint8_t>* names = host.fileContent(namePath);
    require(names != nullptr);
    // Has to precede the memcmp, which would otherwise read past the end of a name file that is
    // too short.
    checkNameFileShape(*names, pupils);
    require(std::memcmp(names->data(), pupilRecords.data(), pupilRecords.size()) == 0);
}

void checkClassFilesAgree(const host::MemoryHost& host)
{
    for (const std::string& path : host.names(".")) {
        if (!path.ends_with(headerSuffix)) continue;
        const std::vector<std::uint8_t>& header = *host.fileContent(path);
        // "name CR LF blank count blank CR LF", the name 5 bytes long.
        const std::string text(header.begin(), header.end());
        // 12 is the length with a one-digit count: 5 + 3 + 1 + 3. Testing it first keeps both
        // substr calls and the subtraction of 11 in range.
        require(text.size() >= 12 && text.substr(5, 3) == "\r\n " && text.ends_with(" \r\n"));
        const std::string count = text.substr(8, text.size() - 11);
        // With one or two digits and nothing else, stoi can neither throw nor overflow; a count of
        // 0 gets through here and fails the range check below.
        require(!count.empty() && count.size() <= 2 && count.find_first_not_of("0123456789") == std::string::npos);
        const std::size_t pupils = static_cast<std::size_t>(std::stoi(count));
        require(pupils >= 1 && pupils <= static_cast<std::size_t>(pupilTableCapacity));
        // Both suffixes have 7 characters, so the length of one cuts off the other: "5a___RUR.DAK"
        // gives "5a___RUR.NAM".
        const std::string namePath = path.substr(0, path.size() - nameSuffix.size()) + std::string(nameSuffix);
        const std::vector<std::uint8_t>* names = host.fileContent(namePath);
        require(names != nullptr);
        checkNameFileShape(*names, pupils);
    }
}

}  // namespace rur::fuzzing
