#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_device.h"
#include "console/terminal_port.h"

// Every system call of the terminal layer, so that another platform's console
// replaces this file and terminal_device.cpp and nothing above them.
namespace rur::posix {

using rur::TerminalSize;

// Opens the controlling terminal (/dev/tty), keeps its modes and switches it
// to raw input (Ctrl+C still interrupts and Ctrl+Z still stops; Ctrl+\ is an
// ordinary key). From now on every signal that would end the program puts the
// modes, the cursor and the colours back before the program dies of it, and a
// stop puts them back until the program continues. False when the process
// has no terminal.
bool openTerminal();

// Writes `leaveBytes`, puts the terminal's modes and the signal handlers
// back, and closes it. Does nothing when the terminal is not open.
void closeTerminal(std::string_view leaveBytes);

// What the signal handlers write to the terminal before they put its modes
// back (cursor, colours). Short sequences only; longer ones are cut.
void setLeaveBytes(std::string_view bytes);

// What the handler writes to the terminal when the program continues after a
// stop, once its modes are raw again (keyboard modes). Short sequences only.
void setResumeBytes(std::string_view bytes);

// Sends the bytes, in one write() where the terminal takes them all. False
// when the terminal has gone away.
bool writeAll(std::string_view bytes);

// Sends as many of the bytes as the terminal takes now, without waiting:
// how many, or nothing when the terminal has gone away.
std::optional<std::size_t> writeAvailable(std::string_view bytes);

// Appends whatever input is there, without waiting. False when the terminal
// has gone away (end of input, hang-up).
bool readAvailable(std::string& bytes);

// Sleeps until input arrives, a signal comes, or `timeoutMs` has passed.
// False when the terminal has gone away.
bool waitForInput(int timeoutMs);

// True once after the terminal was resized or the program continued after a
// stop: what it shows is no longer known.
bool takeRedrawRequest();

TerminalSize terminalSize();

// The locale's character set is UTF-8.
bool localeIsUtf8();

// The open terminal's file descriptor (-1 when none), for the controls of
// the Linux console (posix/linux_console.h).
int terminalDescriptor();

// The colours the terminal has, as terminfo knows it for $TERM; 8 when the
// terminal type is unknown, below 8 (also -1) for a monochrome one.
int colourCount();

LocalTime localTime();

}  // namespace rur::posix
