// The whole conversion dialog on the fuzz console and the in-memory host:
// the input types the keys (the path, Enter, ESC, extended keys at every
// wait and during the list), chooses a failure of the host and holds DATEN.
// Whatever it holds: no crash, no wait without end (the keys run dry into
// ESC), DATEN unchanged, every file closed when the dialog returns, no file
// but class files, and the completion screen shown exactly when the outcome
// says completed; a completed run leaves each header file with a name file
// of as many pupils.
//
// Input: byte 0 the call that fails (or none), byte 1 which one of them,
// byte 2 the error, bytes 3 and 4 the length n of the keys (two bytes a key,
// as the fuzz console reads them), n bytes of keys, and the rest DATEN.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "class_file_checks.h"
#include "console/text_console.h"
#include "dialog/conversion_dialog.h"
#include "dialog/program_state.h"
#include "fuzz_device.h"
#include "fuzz_support.h"
#include "hostfs/dos_files.h"
#include "hostfs/memory_host.h"

namespace {

using rur::host::HostCall;
using rur::fuzzing::require;
using rur::host::MemoryHost;

constexpr std::size_t headerBytes = 5;
constexpr std::size_t keyBytesAtMost = 2048;
// Polls beyond the keys given: the ESC after them ends every wait at once,
// so a dialog still polling this long after is waiting without end.
constexpr std::size_t pollsAfterTheKeys = 10000;

// The fuzz console, counting its polls.
class BoundedDevice final : public rur::fuzzing::FuzzDevice {
public:
    BoundedDevice(const std::uint8_t* data, std::size_t size) : FuzzDevice(data, size), pollsAtMost_(size / 2 + pollsAfterTheKeys) {}

    std::optional<rur::Key> pollKey() override
    {
        require(++polls_ <= pollsAtMost_);
        return FuzzDevice::pollKey();
    }

private:
    std::size_t polls_ = 0;
    std::size_t pollsAtMost_;
};

bool textAt(const rur::ScreenBuffer& screen, int row, int column, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (screen.at(row, column + static_cast<int>(i)).character != static_cast<std::uint8_t>(text[i])) return false;
    }
    return true;
}

// The completion box and its two lines.
bool completionShown(const rur::ScreenBuffer& screen)
{
    return textAt(screen, 10, 10, "Sie k\x94nnen nun VELDA PC starten und bei der Neuanlage einer") &&
           textAt(screen, 11, 10, "Klasse diese konvertierten `Vorhandenen Namen' \x81" "bernehmen!");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < headerBytes) return 0;
    const std::size_t keyLength =
        std::min<std::size_t>((data[3] | static_cast<std::size_t>(data[4]) << 8) % (keyBytesAtMost + 1),
                              size - headerBytes);
    const std::uint8_t* keys = data + headerBytes;
    const std::vector<std::uint8_t> datenBytes(keys + keyLength, data + size);

    MemoryHost host;
    host.addDirectory("Daten");
    host.addFile("Daten/DATEN", datenBytes);
    host.setHomeDirectory(std::string("Daten"));
    const std::uint8_t callChoice = data[0] % 10;
    if (callChoice < 9) {
        host.inject({static_cast<HostCall>(callChoice), "", data[1] % 16, rur::fuzzing::scheduledError(data[2])});
    }

    BoundedDevice device(keys, keyLength);
    rur::ProgramState state;
    rur::TextConsole console(device, state.lastError);
    console.setColours(state.colours.textFg, state.colours.textBg);
    rur::fuzzing::CountingHold interruptions;
    rur::ConversionOutcome outcome = rur::ConversionOutcome::cancelled;
    {
        rur::DosFiles files(host);
        outcome = rur::runConversion(state, console, files, interruptions);
        require(files.openCount() == 0);
    }
    require(interruptions.depth == 0);
    host.clearFailures();
    rur::fuzzing::checkOnlyClassFiles(host, "Daten", "Daten/DATEN", datenBytes);

    require(completionShown(console.screen()) == (outcome == rur::ConversionOutcome::completed));
    const bool classFiles = host.names(".").size() > 1;  // "Daten" is there
    switch (outcome) {
    case rur::ConversionOutcome::completed:
        if (callChoice != static_cast<int>(HostCall::listDirectory) && callChoice != static_cast<int>(HostCall::pathKind)) {
            rur::fuzzing::checkClassFilesAgree(host);
        }
        break;
    case rur::ConversionOutcome::cancelled: require(!classFiles); break;
    case rur::ConversionOutcome::failed: break;
    }
    return 0;
}
