#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/interruption_hold.h"
#include "convert/daten_reader.h"
#include "convert/records.h"
#include "hostfs/dos_files.h"

namespace rur {

// What the conversion tells as it goes. The dialog shows it on the screen,
// batch mode prints it; neither changes what is written.
class ConversionProgress {
public:
    virtual ~ConversionProgress() = default;

    // The class directory has been read and holds at least one class.
    virtual void directoryRead(const DirectoryScan& scan) = 0;
    // DATEN is open for the second pass; the first class follows.
    virtual void listBegins() = 0;
    // Asked before each class; true ends the run before that class.
    virtual bool stopRequested() = 0;
    virtual void pupilConverted(const ClassEntry& entry, const PupilData& pupil) = 0;
    // Every pupil of the class is listed; its name file is written next,
    // which on a slow disk or a share may take a while.
    virtual void pupilsListed(const ClassEntry& entry) = 0;
    // Both files of the class are complete.
    virtual void classConverted(const ClassEntry& entry, const std::string& headerFile,
                                const std::string& nameFile) = 0;
};

enum class ConversionEnd {
    finished,   // every class done
    stopped,    // stopRequested before a class; the classes before are complete
    noClasses,  // the class directory is empty
    failed,     // see failure
};

struct ConversionResult {
    ConversionEnd end = ConversionEnd::finished;
    Failure failure;  // when failed: the number and the file
};

// How a run ended, for the program's exit status; the same with the screen
// and without.
enum class ConversionOutcome {
    completed,  // the conversion ran to its end, also when stopped between classes
    failed,     // ended on an error message, or there was no class to convert
    cancelled,  // cancelled before the conversion began
};

// Reads the class directory of the DATEN at `datenPath` and writes the two
// class files of every class with pupils. A failure of DATEN's opening, of
// a directory read or of any class file ends the run at once with its number
// and the file's DOS name; the files of the classes before are complete, and
// the class that failed leaves none of the class files made for it (one
// that was there before stays as the failed write left it). New class files
// are readable by group and others no more than DATEN.
// Interruptions are held while a class's two files are written.
ConversionResult convertDaten(ConversionTables& tables, DosFiles& files, std::string_view datenPath,
                              ConversionProgress& progress, InterruptionHold& interruptions);

}  // namespace rur
