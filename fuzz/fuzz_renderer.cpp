// Arbitrary screens into the terminal renderer, two frames one after the
// other on an arbitrary terminal. Checks what goes to the terminal: no raw
// control byte and no ESC that does not start a whole CSI sequence; only
// 7-bit bytes outside a UTF-8 locale, and well-formed UTF-8 without C1
// controls inside one. The bytes that hand the terminal back likewise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/terminal_renderer.h"

namespace {

// Reads bytes from the input, zeros once it is used up.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t next = 0;

    std::uint8_t byte() { return next < size ? data[next++] : 0; }
};

rur::ScreenBuffer screenFrom(Reader& in, const rur::ScreenBuffer& before)
{
    rur::ScreenBuffer screen = before;
    // A handful of runs of cells, each starting anywhere.
    const int runs = in.byte() % 16;
    for (int r = 0; r < runs; ++r) {
        std::size_t at = (static_cast<std::size_t>(in.byte()) << 4 | in.byte()) % screen.cells.size();
        const int length = in.byte();
        for (int i = 0; i < length && at < screen.cells.size(); ++i, ++at) {
            screen.cells[at] = rur::Cell{in.byte(), in.byte()};
        }
    }
    screen.cursorRow = 1 + in.byte() % rur::screenRows;
    screen.cursorColumn = 1 + in.byte() % rur::screenColumns;
    screen.cursorVisible = (in.byte() & 1) != 0;
    return screen;
}

std::size_t utf8Length(std::uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

void checkBytes(const std::string& out, bool utf8)
{
    for (std::size_t i = 0; i < out.size();) {
        const auto byte = static_cast<std::uint8_t>(out[i]);
        if (byte == 0x1B) {
            // ESC [ parameters intermediates final
            std::size_t j = i + 1;
            if (j >= out.size() || out[j] != '[') std::abort();
            ++j;
            while (j < out.size() && out[j] >= 0x30 && out[j] <= 0x3F) ++j;
            while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x2F) ++j;
            if (j >= out.size() || out[j] < 0x40 || out[j] > 0x7E) std::abort();
            i = j + 1;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) std::abort();
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (!utf8) std::abort();
        const std::size_t length = utf8Length(byte);
        if (length == 0 || i + length > out.size()) std::abort();
        char32_t codePoint = byte & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
        for (std::size_t k = 1; k < length; ++k) {
            const auto continuation = static_cast<std::uint8_t>(out[i + k]);
            if ((continuation & 0xC0u) != 0x80u) std::abort();
            codePoint = (codePoint << 6) | (continuation & 0x3Fu);
        }
        if (codePoint < 0xA0) std::abort();  // overlong forms and C1 controls
        i += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    rur::TerminalCapabilities terminal;
    const std::uint8_t kind = in.byte();
    terminal.utf8 = (kind & 1) != 0;
    constexpr int colourCounts[] = {-1, 2, 8, 16, 256};
    terminal.colours = colourCounts[(kind >> 1) % 5];
    terminal.rows = 20 + in.byte() % 40;
    terminal.columns = 70 + in.byte() % 80;

    rur::TerminalRenderer renderer;
    const rur::ScreenBuffer first = screenFrom(in, rur::ScreenBuffer{});
    checkBytes(renderer.render(first, terminal), terminal.utf8);
    if ((in.byte() & 1) != 0) renderer.invalidate();
    const rur::ScreenBuffer second = screenFrom(in, first);
    checkBytes(renderer.render(second, terminal), terminal.utf8);
    checkBytes(renderer.leave(), terminal.utf8);
    return 0;
}
