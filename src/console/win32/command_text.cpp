#include "console/command_text.h"

#include <windows.h>

#include <shellapi.h>

#include <iostream>
#include <streambuf>
#include <utility>

namespace rur {
namespace {

std::string utf8Of(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

}  // namespace

std::vector<std::string> commandArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

namespace {

// Writes what a stream is given to a console window as UTF-16, the one
// encoding a console shows whatever its code page; the bytes of a character
// cut by a flush wait for the rest.
class ConsoleWindowBuffer final : public std::streambuf {
public:
    explicit ConsoleWindowBuffer(HANDLE console) : console_(console) {}
    ~ConsoleWindowBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        pending_ += traits_type::to_char_type(c);
        if (c == '\n') sync();
        return c;
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        pending_.append(bytes, static_cast<std::size_t>(count));
        if (pending_.find('\n') != std::string::npos) sync();
        return count;
    }

    int sync() override
    {
        std::size_t whole = pending_.size();
        // Back to the start of a character that may still be cut.
        std::size_t back = 0;
        while (back < 3 && back < whole && (static_cast<unsigned char>(pending_[whole - 1 - back]) & 0xC0) == 0x80) {
            ++back;
        }
        if (back < whole) {
            const auto lead = static_cast<unsigned char>(pending_[whole - 1 - back]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (back + 1 < length) whole -= back + 1;
        }
        if (whole == 0) return 0;
        const int wide = ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(wide), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), text.data(), wide);
        pending_.erase(0, whole);
        DWORD written = 0;
        return ::WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ? 0 : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};

bool isConsoleWindow(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// Standard output and error that are console windows get a buffer of their
// own; redirected to a file or a pipe, they stay UTF-8 bytes.
struct Utf8ConsoleText::Redirected {
    struct Stream {
        std::ostream& stream;
        std::unique_ptr<ConsoleWindowBuffer> buffer;
        std::streambuf* previous = nullptr;
    };
    std::vector<Stream> streams;

    ~Redirected()
    {
        for (Stream& redirected : streams) {
            redirected.stream.flush();
            redirected.stream.rdbuf(redirected.previous);
        }
    }
};

Utf8ConsoleText::Utf8ConsoleText() : redirected_(std::make_unique<Redirected>())
{
    const std::pair<std::ostream*, DWORD> standard[] = {{&std::cout, STD_OUTPUT_HANDLE}, {&std::cerr, STD_ERROR_HANDLE}};
    for (const auto& [stream, which] : standard) {
        const HANDLE handle = ::GetStdHandle(which);
        if (!isConsoleWindow(handle)) continue;
        Redirected::Stream redirected{*stream, std::make_unique<ConsoleWindowBuffer>(handle), nullptr};
        redirected.previous = stream->rdbuf(redirected.buffer.get());
        redirected_->streams.push_back(std::move(redirected));
    }
}

Utf8ConsoleText::~Utf8ConsoleText() = default;

}  // namespace rur
