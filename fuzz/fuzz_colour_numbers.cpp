// Arbitrary FARBEN.DAT contents: the reader must never crash, and the roles
// it did not reach must keep their defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/colour_scheme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rur::ColourScheme colours;
    const rur::ErrorNumber result =
        rur::readColourNumbers(std::string_view(reinterpret_cast<const char*>(data), size), colours);
    if (result != 0 && result != 6 && result != 62) std::abort();
    // textBg is never read from the file.
    if (colours.textBg != 1 || colours.monochrome) std::abort();
    return 0;
}
