// Interrupted while it works as rur-s does between two classes: the lines
// of a list built on the heap, the screen written, the cursor hidden, each
// piece of work held. A thread of its own raises Ctrl+C after the
// milliseconds given. The process must end with the status of Ctrl+C and
// the cursor shown again.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/win32/console_control.h"

namespace {

DWORD WINAPI raiseCtrlC(void* delay)
{
    ::Sleep(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(delay)));
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    rur::win32::SavedConsole saved;
    saved.input = ::GetStdHandle(STD_INPUT_HANDLE);
    saved.output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(saved.input, &mode)) return 3;  // no console
    saved.inputMode = mode;
    ::GetConsoleMode(saved.output, &mode);
    saved.outputMode = mode;
    rur::win32::installControlHandler(saved);
    rur::win32::ControlHold hold;

    const auto delay = static_cast<std::uintptr_t>(std::atoi(argv[1]));
    ::CloseHandle(::CreateThread(nullptr, 0, raiseCtrlC, reinterpret_cast<void*>(delay), 0, nullptr));

    std::vector<CHAR_INFO> cells(80 * 25, CHAR_INFO{});
    std::vector<std::string> list;
    for (unsigned long n = 0;; ++n) {
        hold.hold();
        list.emplace_back(40 + n % 50, static_cast<char>('a' + n % 26));
        if (list.size() > 100) list.clear();
        hold.release();
        const std::string line = "K01__ Hannes Moosleitner " + std::to_string(n);
        for (std::size_t i = 0; i < line.size(); ++i) cells[i].Char.UnicodeChar = static_cast<WCHAR>(line[i]);
        SMALL_RECT all{0, 0, 79, 24};
        ::WriteConsoleOutputW(saved.output, cells.data(), COORD{80, 25}, COORD{0, 0}, &all);
        const CONSOLE_CURSOR_INFO hidden{25, FALSE};
        ::SetConsoleCursorInfo(saved.output, &hidden);
    }
}
