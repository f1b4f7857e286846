#include "console/win32/console_control.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <mutex>

namespace rur::win32 {
namespace {

// The process's one control handler state. The system runs the handler on
// a thread of its own, so it can only reach process-wide state: what to put
// back, and the lock that a hold keeps. The handler is registered once,
// however many users it has (the device and the holds); the holds of all
// ControlHold objects nest as one, so that a second hold never locks the
// lock its thread already has.
struct HandlerState {
    std::atomic<bool> installed{false};
    SavedConsole saved;
    std::mutex work;  // held while a piece of work must not be cut in half
    HANDLE program = nullptr;  // the program's thread, parked before the end
    // Touched only by the program's own thread.
    int users = 0;
    int holdDepth = 0;
};

HandlerState handlerState;

BOOL WINAPI onControl(DWORD event);

// Called on the program's thread, which the handler parks before the end.
void addUser()
{
    if (handlerState.program == nullptr) {
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &handlerState.program,
                          0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    if (handlerState.users++ == 0) ::SetConsoleCtrlHandler(onControl, TRUE);
}

// Stops the program's thread where it is: otherwise it would go on drawing
// (hiding the cursor again after it was given back) while the process ends,
// and a process ended under a running thread can hang in the runtime's
// locks (seen under wine). GetThreadContext returns once the thread has
// really stopped.
void parkProgram()
{
    if (handlerState.program == nullptr || ::GetThreadId(handlerState.program) == ::GetCurrentThreadId()) return;
    if (::SuspendThread(handlerState.program) == static_cast<DWORD>(-1)) return;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    ::GetThreadContext(handlerState.program, &context);
}

void removeUser()
{
    if (handlerState.users > 0 && --handlerState.users == 0) ::SetConsoleCtrlHandler(onControl, FALSE);
}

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
        parkProgram();
        if (handlerState.installed.exchange(false)) putConsoleBack(handlerState.saved);
        // Not ExitProcess: the libraries' detach code could wait for a lock
        // that the parked thread holds. The files are closed, the output of
        // the batch mode is written out after each class.
        ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
        return TRUE;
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
    if (!handlerState.installed.exchange(true)) addUser();
}

void removeControlHandler()
{
    if (handlerState.installed.exchange(false)) removeUser();
}

ControlHold::ControlHold() { addUser(); }

ControlHold::~ControlHold()
{
    // A hold still kept lets interruptions through as it goes.
    while (depth_ > 0) release();
    removeUser();
}

void ControlHold::hold()
{
    ++depth_;
    if (handlerState.holdDepth++ == 0) handlerState.work.lock();
}

void ControlHold::release()
{
    if (depth_ == 0) return;
    --depth_;
    if (--handlerState.holdDepth == 0) handlerState.work.unlock();
}

}  // namespace rur::win32
