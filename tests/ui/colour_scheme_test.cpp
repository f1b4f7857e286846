#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "daten_builder/scratch_directory.h"
#include "hostfs/dos_files.h"
#include "hostfs/memory_host.h"
#include "hostfs/native/native_host.h"
#include "support/failures.h"
#include "ui/colour_scheme.h"
#include "ui_fixture.h"

namespace rur {
namespace {

namespace fs = std::filesystem;

// Runs in a fresh current directory of its own, where FARBEN.DAT is looked for.
class ColourSchemeLoaderTest : public testing::UiTest {
protected:
    // A directory of its own: other builds may run this test at the same time.
    rur::testdata::ScratchDirectory scratch;
    fs::path previousDirectory;
    fs::path directory;
    host::NativeHost native;
    DosFiles files{native};

    void SetUp() override
    {
        testing::UiTest::SetUp();
        previousDirectory = fs::current_path();
        ASSERT_FALSE(scratch.path().empty());
        directory = scratch.path();
        fs::current_path(directory);
    }

    void TearDown() override
    {
        fs::current_path(previousDirectory);
    }

    void writeColourFile(const std::string& bytes)
    {
        std::ofstream(directory / "FARBEN.DAT", std::ios::binary) << bytes;
    }
};

struct Roles {
    int textFg, textBg, highlightFg, messageFg, inverseBg, messageBg;
    bool monochrome;
    friend bool operator==(const Roles&, const Roles&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Roles& r)
    {
        return out << r.textFg << ' ' << r.textBg << ' ' << r.highlightFg << ' ' << r.messageFg << ' '
                   << r.inverseBg << ' ' << r.messageBg << (r.monochrome ? " monochrome" : "");
    }
};

Roles rolesOf(const ColourScheme& c)
{
    return {c.textFg, c.textBg, c.highlightFg, c.messageFg, c.inverseBg, c.messageBg, c.monochrome};
}

TEST_F(ColourSchemeLoaderTest, TakesTheColoursFromFarbenDatAndNotesAMonochromeScreen)
{
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool monochromeAdapter;
        Roles roles;
        ErrorNumber error;
    };
    const std::vector<Case> cases = {
        {"no colour file", std::nullopt, false, {14, 1, 10, 12, 7, 0, false}, 53},
        {"own colours", "15,11,13,7,1\r\n", false, {15, 1, 11, 13, 7, 1, false}, 0},
        {"two numbers only", "15\r\n11\r\n", false, {15, 1, 11, 12, 7, 0, false}, 62},
        {"monochrome forces grey text", "14,11,13,3,1", true, {7, 1, 11, 13, 3, 1, true}, 0},
        {"monochrome without a colour file", std::nullopt, true, {7, 1, 10, 12, 7, 0, true}, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(directory / "FARBEN.DAT");
        if (c.file) writeColourFile(*c.file);
        state.colours = ColourScheme{};
        device.monochrome = c.monochromeAdapter;

        const MaybeFailure failed = loadColourScheme(state.colours, console, files);

        EXPECT_EQ(rolesOf(state.colours), c.roles);
        EXPECT_EQ(testing::numberOf(failed), c.error);
        if (failed) {
            EXPECT_EQ(failed->dosName, "FARBEN.DAT");
        }
        // Nothing of it is shown.
        EXPECT_EQ(state.lastError, err::none);
        EXPECT_EQ(files.openCount(), 0);
    }
}

// Counted through the host: a colour file of many megabytes is read no
// further than the block that holds its five numbers.
TEST_F(ColourSchemeLoaderTest, OnlyTheBlockWithTheNumbersIsRead)
{
    std::vector<std::uint8_t> bytes(64U << 20, '9');
    const std::string numbers = "15,11,13,7,1\r\n";
    std::copy(numbers.begin(), numbers.end(), bytes.begin());
    host::MemoryHost memory;
    memory.addFile("FARBEN.DAT", std::move(bytes));
    DosFiles memoryFiles(memory);

    EXPECT_EQ(loadColourScheme(state.colours, console, memoryFiles), testing::noFailure);

    EXPECT_EQ(rolesOf(state.colours), (Roles{15, 1, 11, 13, 7, 1, false}));
    EXPECT_EQ(memory.calls(host::HostCall::readAt), 1);
    EXPECT_LE(memory.bytesRead(), 4096u);
    EXPECT_EQ(memory.openFiles(), 0);
}

// A colour file in a directory that others may write can be of any size:
// only its first 64 KiB are read, and whatever lies beyond them is not there
// for the colours.
TEST_F(ColourSchemeLoaderTest, NothingPastTheFirst64KiBIsRead)
{
    constexpr std::size_t limit = 64 * 1024;
    const std::string numbers = "15,11,13,7,1";
    struct Case {
        const char* what;
        std::string start;  // filled up with '9' to `size`
        std::size_t size;
        Roles roles;
        ErrorNumber error;
    };
    const Roles defaults{14, 1, 10, 12, 7, 0, false};
    const std::string endingThere = std::string(limit - numbers.size(), ' ') + numbers;
    const std::string beginningThere = std::string(limit, ' ') + numbers + "\r\n";
    const Case cases[] = {
        {"the numbers end where the reading ends", endingThere, limit + 4, {15, 1, 11, 13, 7, 1, false}, err::none},
        {"the numbers begin where the reading ends", beginningThere, beginningThere.size(), defaults,
         err::inputPastEnd},
        {"one field of 100 MiB", "", 100U << 20, defaults, err::overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(c.start.begin(), c.start.end());
        bytes.resize(c.size, '9');
        host::MemoryHost memory;
        memory.addFile("FARBEN.DAT", std::move(bytes));
        DosFiles memoryFiles(memory);
        state.colours = ColourScheme{};

        const MaybeFailure failed = loadColourScheme(state.colours, console, memoryFiles);

        EXPECT_EQ(rolesOf(state.colours), c.roles);
        EXPECT_EQ(testing::numberOf(failed), c.error);
        EXPECT_LE(memory.bytesRead(), limit);
        EXPECT_EQ(memory.openFiles(), 0);
    }
}

// A read failing part-way keeps the numbers read before it.
TEST_F(ColourSchemeLoaderTest, AReadFailingPartWayKeepsTheColoursReadBefore)
{
    std::vector<std::uint8_t> bytes(5000, ' ');
    const std::string numbers = "15,11,";
    std::copy(numbers.begin(), numbers.end(), bytes.begin());
    bytes.back() = '3';  // the third number lies in the second block
    host::MemoryHost memory;
    memory.addFile("FARBEN.DAT", std::move(bytes));
    memory.inject({host::HostCall::readAt, "FARBEN.DAT", 2, host::MemoryHost::codeFor(err::deviceIoError)});
    DosFiles memoryFiles(memory);

    const MaybeFailure failed = loadColourScheme(state.colours, console, memoryFiles);

    EXPECT_EQ(rolesOf(state.colours), (Roles{15, 1, 11, 12, 7, 0, false}));
    EXPECT_EQ(failed, (Failure{err::deviceIoError, "FARBEN.DAT"}));
    EXPECT_EQ(memory.openFiles(), 0);
}

#ifndef _WIN32
// A colour file far larger than the memory the program may use gives its
// colours: only its start is read. The file is sparse (no room on the disk);
// the limit binds the whole process, so the loading happens in a child.
// Sanitizers reserve address space of their own, so the limit cannot be
// set under them.
TEST_F(ColourSchemeLoaderTest, AHugeColourFileIsReadOnlyAsFarAsItsNumbers)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
#endif
#endif
    writeColourFile("15,11,13,7,1\r\n");
    fs::resize_file(directory / "FARBEN.DAT", 8ULL << 30);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 256UL << 20;
        ::setrlimit(RLIMIT_AS, &limit);
        const MaybeFailure failed = loadColourScheme(state.colours, console, files);
        const bool right = rolesOf(state.colours) == Roles{15, 1, 11, 13, 7, 1, false} && !failed &&
                           files.openCount() == 0;
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace rur
