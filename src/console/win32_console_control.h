#pragma once

#include "console/interruption_hold.h"

// The console control handler (Ctrl+C, Ctrl+Break, closing the window):
// the Windows side of the terminal layer's signal handlers. Handles and
// modes are passed as the plain values that HANDLE and DWORD are.
namespace rur::win32 {

struct SavedConsole {
    void* input = nullptr;
    void* output = nullptr;
    unsigned long inputMode = 0;
    unsigned long outputMode = 0;
    unsigned long cursorSize = 25;
};

// From now on an interruption puts `saved` back (cursor visible) and ends
// the program with the status of Ctrl+C.
void installControlHandler(const SavedConsole& saved);

// Puts the console back as `saved` says.
void putConsoleBack(const SavedConsole& saved);

// The console was handed back: interruptions end the program as they would
// without it.
void removeControlHandler();

// Keeps interruptions waiting while held: the control handler runs on a
// thread of its own and waits there for the outermost release.
class ControlHold final : public InterruptionHold {
public:
    void hold() override;
    void release() override;

private:
    int depth_ = 0;
};

}  // namespace rur::win32
