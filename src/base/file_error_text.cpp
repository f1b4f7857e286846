/*
 * Maps error numbers to fixed sentences in code page 437 bytes, where \x84 is ä, and builds a
 * sentence with the number in it for the others.
 */
#include "base/file_error_text.h"

#include "base/number_text.h"

namespace rur {

std::string fileErrorText(ErrorNumber errorNumber)
{
    switch (errorNumber) {
    case err::outOfMemory: return "Speicherkapazit\x84t reicht nicht aus!";
    case err::fileNotFound: return "Datei bzw. Klasse nicht gefunden!";
    case err::deviceIoError: return "Schwerer Disketten- oder Plattenfehler!";
    case err::diskFull: return "Diskette bzw. Festplatte voll!";
    case err::badFileName: return "Unzul\x84ssiger Dateiname!";
    case err::deviceUnavailable: return "Laufwerk nicht vorhanden!";
    case err::permissionDenied: return "Zugriff verweigert!";
    case err::diskNotReady: return "Diskette nicht eingelegt oder Laufwerk nicht geschlossen!";
    case err::diskMediaError: return "Diskette schadhaft!";
    case err::pathFileAccessError:
    case err::pathNotFound: return "Suchweg nicht gefunden!";
    default: break;
    }
    std::string text = "Systemfehler Nr.";
    // numberText puts a blank before a non-negative number, so 5 gives "Systemfehler Nr. 5!"
    // though the literal ends without one.
    text += numberText(errorNumber);
    text += '!';
    return text;
}

}  // namespace rur
