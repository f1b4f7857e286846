/*
 * Shows a PC text screen on the Windows console and turns console input into queued keys. open()
 * records the console's state, installs the control handler and only then changes modes and size;
 * restore() hands the console back once, whether called directly or by the destructor. present()
 * reads input first, so that a size change is known before drawing, then compares the screen with
 * shown_, the last one drawn, and writes only the span of rows that differ. Both present() and
 * pollKey() drain console events into keys_ through readInput(). Tones run on a worker thread that
 * shares its state with the caller under a mutex.
 */
#include "console/win32/console_device.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "base/utf8.h"
#include "console/win32/console_control.h"
#include "console/win32_key_mapping.h"
#include "console/win32_screen_cells.h"

namespace rur {
namespace {

using std::chrono::milliseconds;

constexpr SHORT wantedColumns = screenColumns;
constexpr SHORT wantedRows = screenRows;
constexpr double ticksPerSecond = 18.2;

// The console's window edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
SHORT widthOf(const SMALL_RECT& window) { return static_cast<SHORT>(window.Right - window.Left + 1); }
SHORT heightOf(const SMALL_RECT& window) { return static_cast<SHORT>(window.Bottom - window.Top + 1); }

// Beep blocks until the tone is over, so tones play on a thread of their
// own. A tone asked for while one still sounds waits for it; more are dropped.
class TonePlayer {
public:
    TonePlayer() : worker_([this] { run(); }) {}
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // A tone already sounding is waited for by the join, but one still pending is dropped, since
    // run() looks at stopping_ first. The flag is set under the mutex so that the worker cannot
    // miss it between its check and its wait.
    ~TonePlayer()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }

    void play(DWORD frequencyHz, DWORD durationMs)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // pending_ is empty again as soon as the worker takes a tone, so one can sound while
            // one waits; a third is dropped here.
            if (pending_) return;
            pending_ = Tone{frequencyHz, durationMs};
        }
        wake_.notify_one();
    }

private:
    struct Tone {
        DWORD frequencyHz;
        DWORD durationMs;
    };

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            // The predicate is checked before sleeping too, so a tone stored before the worker
            // first gets here is not missed.
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            const Tone tone = *pending_;
            pending_.reset();
            // The lock is given up while Beep blocks; otherwise play() would hold up the caller
            // for the length of the tone.
            lock.unlock();
            ::Beep(tone.frequencyHz, tone.durationMs);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Tone> pending_;
    bool stopping_ = false;
    // Declared last because the thread starts in the constructor and uses the members above at
    // once; they must be initialised before it.
    std::thread worker_;
};

}  // namespace

struct Win32ConsoleDevice::Console {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    COORD bufferSize{};
    COORD origin{};  // the buffer cell where row 1, column 1 is drawn
    bool tooSmall = false;
    // Set by readInput() at a size event and cleared by present(), which then redraws everything.
    bool resized = false;
    // True until restore() has begun; a second call then does nothing.
    bool open = true;
    TonePlayer tones;

    win32::SavedConsole saved() const { return {input, output, inputMode, outputMode, cursor.dwSize}; }

    // Either handle may be invalid here, as open() drops a half-built Console when one of them
    // cannot be opened.
    ~Console()
    {
        if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    }

    // The buffer and window at 80 x 25 where the console lets us; what the
    // window then shows decides where the screen goes and whether it fits.
    void fitScreen()
    {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(output, &info)) return;
        // The console refuses a buffer smaller than its window and a window larger than its
        // buffer. So the window shrinks first, then the buffer is set, then the window grows. A
        // window of 120 x 20 goes to 80 x 20 (right edge 79, bottom edge 19) before it is asked to
        // be 80 x 25.
        SMALL_RECT smaller{0, 0, static_cast<SHORT>(std::min(widthOf(info.srWindow), wantedColumns) - 1),
                           static_cast<SHORT>(std::min(heightOf(info.srWindow), wantedRows) - 1)};
        ::SetConsoleWindowInfo(output, TRUE, &smaller);
        ::SetConsoleScreenBufferSize(output, COORD{wantedColumns, wantedRows});
        SMALL_RECT whole{0, 0, wantedColumns - 1, wantedRows - 1};
        ::SetConsoleWindowInfo(output, TRUE, &whole);
        // The calls above may be refused, so the size is read back instead of assumed.
        takeSize();
    }

    void takeSize()
    {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(output, &info)) return;
        // The window can be scrolled within a larger buffer; drawing starts at its top left cell,
        // not at the buffer's. If the query fails, the earlier origin and tooSmall stay.
        origin = COORD{info.srWindow.Left, info.srWindow.Top};
        tooSmall = !device::screenFits(heightOf(info.srWindow), widthOf(info.srWindow));
    }

    // Started by a double click, the program has the console to itself and
    // the window closes when it ends.
    bool aloneOnConsole() const
    {
        // Two slots are enough: the call returns the number of attached processes, even when they
        // do not fit. A failure gives 0, which counts as not alone.
        std::array<DWORD, 2> processes{};
        return ::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
    }

    // A key typed ahead during the conversion does not count: the user has
    // not seen the last screen yet.
    void waitForAnyKey()
    {
        ::FlushConsoleInputBuffer(input);
        while (true) {
            if (::WaitForSingleObject(input, INFINITE) != WAIT_OBJECT_0) return;
            INPUT_RECORD record{};
            DWORD got = 0;
            if (!::ReadConsoleInputW(input, &record, 1, &got)) return;
            // Key releases and size or focus events do not end the wait, so letting go of a key
            // pressed earlier is not taken for an answer.
            if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
        }
    }
};

std::unique_ptr<Win32ConsoleDevice> Win32ConsoleDevice::open()
{
    // Owns the handles from the start, so the early return below closes whichever was opened.
    auto console = std::make_unique<Console>();
    // The console itself, as /dev/tty on Unix: standard handles may be redirected.
    console->input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    console->output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console->input == INVALID_HANDLE_VALUE || console->output == INVALID_HANDLE_VALUE ||
        !::GetConsoleMode(console->input, &console->inputMode) ||
        !::GetConsoleMode(console->output, &console->outputMode)) {
        return nullptr;
    }
    ::GetConsoleCursorInfo(console->output, &console->cursor);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Taken before fitScreen() changes the buffer. If the query fails the size stays 0 x 0, and
    // restore() then leaves the buffer as it is.
    if (::GetConsoleScreenBufferInfo(console->output, &info)) console->bufferSize = info.dwSize;

    // Comes after the old modes and cursor are read and before anything is changed, so an
    // interruption from here on has the right state to put back.
    win32::installControlHandler(console->saved());

    // Keys one by one without echo; Ctrl+C still reaches the control
    // handler; size changes arrive as events; no mouse selection (quick
    // edit) that would stop the program while it is marked.
    ::SetConsoleMode(console->input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    console->fitScreen();
    return std::unique_ptr<Win32ConsoleDevice>(new Win32ConsoleDevice(std::move(console)));
}

Win32ConsoleDevice::Win32ConsoleDevice(std::unique_ptr<Console> console) : console_(std::move(console))
{
    // Keys may be read before the first frame, so the queue has to know now whether the window
    // fits.
    keys_.windowFits(!console_->tooSmall);
}

Win32ConsoleDevice::~Win32ConsoleDevice() { restore(); }

void Win32ConsoleDevice::restore()
{
    if (!console_->open) return;
    console_->open = false;
    // The wait comes while the control handler is still installed, so an interruption during it
    // still puts the console back.
    if (console_->aloneOnConsole()) console_->waitForAnyKey();
    win32::removeControlHandler();
    win32::putConsoleBack(console_->saved());
    // A larger buffer keeps the last screen in its top rows.
    if (console_->bufferSize.X >= wantedColumns && console_->bufferSize.Y >= wantedRows) {
        ::SetConsoleScreenBufferSize(console_->output, console_->bufferSize);
    }
}

bool Win32ConsoleDevice::waitsForKeyOnRestore() const
{
    return console_->open && console_->aloneOnConsole();
}

void Win32ConsoleDevice::drawTooSmall()
{
    // The note is drawn once and stays until present() sees a size change and clears the flag.
    if (tooSmallShown_) return;
    tooSmallShown_ = true;
    // The note overwrites the screen, so what was drawn before no longer counts and the next full
    // frame writes every row.
    shown_.reset();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console_->output, &info)) return;
    const COORD origin{info.srWindow.Left, info.srWindow.Top};
    const auto cells = static_cast<DWORD>(widthOf(info.srWindow)) * static_cast<DWORD>(heightOf(info.srWindow));
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(console_->output, L' ', cells, origin, &done);
    ::FillConsoleOutputAttribute(console_->output, 0x07, cells, origin, &done);
    // Every character of the note is in the basic multilingual plane.
    std::wstring text;
    // nextCodePoint moves `at` forward; a sequence it cannot decode becomes a question mark.
    for (std::size_t at = 0; at < device::tooSmallText.size();) {
        text += static_cast<wchar_t>(utf8::nextCodePoint(device::tooSmallText, at).value_or(U'?'));
    }
    ::WriteConsoleOutputCharacterW(console_->output, text.c_str(), static_cast<DWORD>(text.size()), origin, &done);
    // Starts from the cursor found at open(), so its size is kept and only its visibility changes.
    CONSOLE_CURSOR_INFO hidden = console_->cursor;
    hidden.bVisible = FALSE;
    ::SetConsoleCursorInfo(console_->output, &hidden);
}

void Win32ConsoleDevice::update(const ScreenBuffer& screen)
{
    // A frame that comes too early is skipped, not stored: its changes appear with the next one
    // drawn, because present() compares with what was last shown.
    if (std::chrono::steady_clock::now() - lastPresent_ >= device::frameInterval) present(screen);
}

void Win32ConsoleDevice::present(const ScreenBuffer& screen)
{
    lastPresent_ = std::chrono::steady_clock::now();
    readInput();
    if (console_->resized) {
        console_->resized = false;
        // Measured again, as the window may have changed further since the event was read.
        console_->takeSize();
        shown_.reset();
        tooSmallShown_ = false;
    }
    if (console_->tooSmall) {
        drawTooSmall();
        // Tells the key queue what the user has in view; together with the window's current size
        // it decides whether keys are dropped as typed blind.
        keys_.shownOnlyTooSmall(true);
        return;
    }
    keys_.shownOnlyTooSmall(false);

    int firstRow = 0;
    int lastRow = 0;
    for (int row = 1; row <= screenRows; ++row) {
        // With nothing known to be shown, every row counts as changed.
        bool changed = !shown_;
        for (int column = 1; !changed && column <= screenColumns; ++column) {
            changed = shown_->at(row, column) != screen.at(row, column);
        }
        if (!changed) continue;
        if (firstRow == 0) firstRow = row;
        lastRow = row;
    }
    // The rows between the first and last change go out in one call, unchanged ones included:
    // changes in rows 3 and 7 write rows 3 to 7, 5 x 80 = 400 cells.
    if (firstRow != 0) {
        const int rows = lastRow - firstRow + 1;
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * screenColumns));
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                const ConsoleCell cell = consoleCell(screen.at(row, column));
                // Rows and columns count from 1, the vector from 0: with firstRow 3, row 4 column
                // 1 is cell (4 - 3) * 80 + 1 - 1 = 80.
                CHAR_INFO& out = cells[static_cast<std::size_t>((row - firstRow) * screenColumns + column - 1)];
                out.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
                out.Attributes = cell.attributes;
            }
        }
        // The region is inclusive and in buffer coordinates: with the origin at row 0, rows 3 to 7
        // become Top 2 and Bottom 6.
        SMALL_RECT region{console_->origin.X, static_cast<SHORT>(console_->origin.Y + firstRow - 1),
                          static_cast<SHORT>(console_->origin.X + screenColumns - 1),
                          static_cast<SHORT>(console_->origin.Y + lastRow - 1)};
        ::WriteConsoleOutputW(console_->output, cells.data(), COORD{wantedColumns, static_cast<SHORT>(rows)},
                              COORD{0, 0}, &region);
    }

    if (!shown_ || shown_->cursorRow != screen.cursorRow || shown_->cursorColumn != screen.cursorColumn) {
        // A cursor column beyond the last one is shown on the last: 81 becomes 80.
        const int column = std::clamp(screen.cursorColumn, 1, screenColumns);
        ::SetConsoleCursorPosition(console_->output,
                                   COORD{static_cast<SHORT>(console_->origin.X + column - 1),
                                         static_cast<SHORT>(console_->origin.Y + screen.cursorRow - 1)});
    }
    if (!shown_ || shown_->cursorVisible != screen.cursorVisible) {
        CONSOLE_CURSOR_INFO cursor = console_->cursor;
        cursor.bVisible = screen.cursorVisible ? TRUE : FALSE;
        ::SetConsoleCursorInfo(console_->output, &cursor);
    }
    shown_ = screen;
}

void Win32ConsoleDevice::readInput()
{
    DWORD waiting = 0;
    // ReadConsoleInputW blocks when nothing is waiting, so the count is asked first. Each round
    // takes at most 32 events; 40 waiting ones take two rounds.
    while (::GetNumberOfConsoleInputEvents(console_->input, &waiting) && waiting > 0) {
        std::array<INPUT_RECORD, 32> records{};
        DWORD got = 0;
        if (!::ReadConsoleInputW(console_->input, records.data(),
                                 std::min<DWORD>(waiting, static_cast<DWORD>(records.size())), &got) ||
            got == 0) {
            return;
        }
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                // The keys after it are typed to the window as it is now.
                console_->resized = true;
                console_->takeSize();
                // The key queue learns of the new size here, between the keys before and after the
                // event; the redraw is left to present().
                keys_.windowFits(!console_->tooSmall);
                continue;
            }
            if (record.EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
            const ConsoleKeyEvent plain{event.wVirtualKeyCode, event.wVirtualScanCode,
                                        static_cast<char16_t>(event.uChar.UnicodeChar), event.dwControlKeyState,
                                        event.bKeyDown != FALSE};
            keys_.keyEvent(plain, event.wRepeatCount);
        }
    }
}

std::optional<Key> Win32ConsoleDevice::pollKey()
{
    readInput();
    return keys_.take();
}

void Win32ConsoleDevice::waitForInput()
{
    // Keys already taken from the console no longer signal its input handle, so waiting here would
    // delay them.
    if (!keys_.empty()) return;
    const auto sinceEpoch =
        std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    // Only the milliseconds within the current second are passed on. The wait ends at the timeout
    // or at any console event, a key release too, so pollKey() may still find nothing afterwards.
    const milliseconds timeout = device::untilNextSecond(sinceEpoch % 1000);
    ::WaitForSingleObject(console_->input, static_cast<DWORD>(timeout.count()));
}

std::uint8_t Win32ConsoleDevice::lockKeyState()
{
    std::uint8_t flags = 0;
    // The low bit of GetKeyState is the toggle, that is whether the lock is on; the high bit would
    // say that the key is held down.
    if ((::GetKeyState(VK_SCROLL) & 1) != 0) flags |= lockbits::scrollLock;
    if ((::GetKeyState(VK_NUMLOCK) & 1) != 0) flags |= lockbits::numLock;
    if ((::GetKeyState(VK_CAPITAL) & 1) != 0) flags |= lockbits::capsLock;
    return flags;
}

bool Win32ConsoleDevice::isMonochrome()
{
    // The Windows console always has the sixteen colours.
    return false;
}

LocalTime Win32ConsoleDevice::localTime()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void Win32ConsoleDevice::playTone(int frequencyHz, int durationTicks)
{
    // Beep takes 37 Hz to 32767 Hz.
    const int frequency = std::clamp(frequencyHz, 37, 32767);
    // Ticks become milliseconds, rounded to the nearest: 9 ticks are 9 * 1000 / 18.2 = 494.5,
    // which gives 495. A negative duration counts as 0.
    const auto durationMs = static_cast<DWORD>(std::max(durationTicks, 0) * 1000.0 / ticksPerSecond + 0.5);
    console_->tones.play(static_cast<DWORD>(frequency), durationMs);
}

}  // namespace rur
