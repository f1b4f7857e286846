#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/records.h"
#include "hostfs/dos_files.h"

namespace rur {

// Replaces the blanks of the entry's class name by "_"; the class is shown
// and written under that name from then on.
void replaceClassNameBlanks(ClassEntry& entry);

// The first 5 characters of the class name (filled up with "_") and
// "RUR.DAK", in the current directory.
std::string classHeaderFileName(std::string_view className);

// The header file name with "NAM" for its last 3 characters.
std::string nameFileName(const std::string& headerFileName);

NamRecord placeholderRecord();

// Each of these returns the failure, with the file's name, if there is one:
// of the opening, and also of a write or the closing, so that nobody takes
// a short file for a complete one. A class part of the name that could
// reach outside the current directory ("/", "\", ":", control bytes) fails
// with 64 before any file is touched.

// Two lines: the class name, and the pupil count between blanks.
MaybeFailure writeHeaderFile(DosFiles& files, const std::string& headerFileName, const std::string& className,
                             int pupilCount);

// Writes the name file of a class: records 1 to 40 placeholders, then the
// pupils as records 1, 2, ... over them. The file is opened once, the
// records are laid out in memory, and close() writes them all in one write;
// records beyond them keep what they hold. A failure of the write is that
// of close().
class PupilRecordWriter {
public:
    MaybeFailure open(DosFiles& files, const std::string& nameFileName);
    MaybeFailure write(const PupilData& pupil);
    MaybeFailure close();
    // Closes the file without a word, after a failure; the room stays.
    void abandon() { file_.abandon(); }

private:
    DosFiles* files_ = nullptr;
    std::string nameFile_;
    OwnedFile file_;
    std::vector<std::uint8_t> records_;
    std::size_t pupils_ = 0;
};

}  // namespace rur
