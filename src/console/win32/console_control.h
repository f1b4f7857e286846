#pragma once

#include "base/interruption_hold.h"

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
// thread of its own and waits there for the outermost release, of this hold
// or of any other (they nest as one). For its lifetime an interruption ends
// the program through that handler, with a console device or without one
// (the batch mode).
class ControlHold final : public InterruptionHold {
public:
    ControlHold();
    ~ControlHold() override;
    ControlHold(const ControlHold&) = delete;
    ControlHold& operator=(const ControlHold&) = delete;

    void hold() override;
    void release() override;

private:
    int depth_ = 0;  // this hold's share of the process's nesting
};

}  // namespace rur::win32
