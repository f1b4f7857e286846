#include "console/win32/console_control.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <mutex>

namespace rur::win32 {
namespace {

// The system runs the control handler on a thread of its own, so it can only
// reach process-wide state: what to put back, and the lock that a hold keeps.
struct HandlerState {
    std::atomic<bool> installed{false};
    SavedConsole saved;
    std::mutex work;  // held while a piece of work must not be cut in half
};

HandlerState handlerState;

BOOL WINAPI onControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
        // Waits here while the program finishes a class's two files.
        const std::lock_guard<std::mutex> finished(handlerState.work);
        if (handlerState.installed.exchange(false)) putConsoleBack(handlerState.saved);
        ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    default:
        return FALSE;
    }
}

}  // namespace

void putConsoleBack(const SavedConsole& saved)
{
    const CONSOLE_CURSOR_INFO cursor{static_cast<DWORD>(saved.cursorSize), TRUE};
    ::SetConsoleCursorInfo(saved.output, &cursor);
    ::SetConsoleMode(saved.output, saved.outputMode);
    ::SetConsoleMode(saved.input, saved.inputMode);
}

void installControlHandler(const SavedConsole& saved)
{
    handlerState.saved = saved;
    handlerState.installed = true;
    ::SetConsoleCtrlHandler(onControl, TRUE);
}

void removeControlHandler()
{
    handlerState.installed = false;
    ::SetConsoleCtrlHandler(onControl, FALSE);
}

ControlHold::ControlHold()
{
    ::SetConsoleCtrlHandler(onControl, TRUE);
}

ControlHold::~ControlHold()
{
    ::SetConsoleCtrlHandler(onControl, FALSE);
}

void ControlHold::hold()
{
    if (depth_++ == 0) handlerState.work.lock();
}

void ControlHold::release()
{
    if (depth_ == 0 || --depth_ > 0) return;
    handlerState.work.unlock();
}

}  // namespace rur::win32
