/*
 * Gives colour file contents to readColourNumbers, as a whole string and through a block source,
 * and compares the five roles and the returned error number. Roles not reached before an error
 * keep what the scheme started with, so each run uses a fresh ColourScheme. PieceByPiece plays the
 * file: it cuts the bytes into reads of a chosen size, counts them and can fail from a chosen
 * offset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/colour_numbers.h"

namespace rur {
namespace {

// The five roles a colour file sets, in file order.
struct Roles {
    int textFg, highlightFg, messageFg, inverseBg, messageBg;
    friend bool operator==(const Roles&, const Roles&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Roles& r)
    {
        return out << r.textFg << ' ' << r.highlightFg << ' ' << r.messageFg << ' ' << r.inverseBg << ' '
                   << r.messageBg;
    }
};

// What a fresh ColourScheme holds in these roles; in the tables below these values mark the roles
// the file did not set.
constexpr Roles defaults{14, 10, 12, 7, 0};

Roles rolesOf(const ColourScheme& colours)
{
    return {colours.textFg, colours.highlightFg, colours.messageFg, colours.inverseBg, colours.messageBg};
}

// The file's bytes handed out at most `perRead` at a time; counts the
// reads and the bytes asked for, and fails every read from `failFrom` on.
struct PieceByPiece {
    std::string file;
    std::size_t perRead = colourFileBlockSize;
    std::uint64_t failFrom = UINT64_MAX;
    int reads = 0;
    std::uint64_t bytesAskedFor = 0;

    BlockSource source()
    {
        // The returned function keeps a pointer to this object, so the object must outlive it; the
        // counters can be read here after the call.
        return [this](std::span<std::uint8_t> into, std::uint64_t offset) {
            ++reads;
            bytesAskedFor += into.size();
            // Only the start of a read is compared with failFrom. A read that starts before it may
            // still deliver bytes beyond it, unless perRead is 1.
            if (offset >= failFrom) return BlockRead{0, err::deviceIoError};
            // Zero bytes without an error mean the end of the file.
            if (offset >= file.size()) return BlockRead{};
            const std::size_t count = std::min({into.size(), perRead, file.size() - static_cast<std::size_t>(offset)});
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
            return BlockRead{count, err::none};
        };
    }
};

struct Case {
    const char* name;
    std::string file;
    Roles roles;
    ErrorNumber error;
};

TEST(ColourNumbersTest, FileContentsGiveRolesAndError)
{
    // A comma, a CR or CR LF ends a field, and an empty field counts as 0: in "1,\r\n2,3,4,5" the
    // line end closes an empty second field, so the 5 is never reached. A field's value is its
    // leading number, so "1x2" gives 1 and "abc" gives 0. Error 62 means the contents ended before
    // the fifth number. Error 6 means a number outside -32768 to 32767 after rounding, as with
    // 32767.5; that role and the later ones stay as they were.
    const std::vector<Case> cases = {
        {"five lines with CR LF", "14\r\n10\r\n12\r\n7\r\n0\r\n", defaults, 0},
        {"one line with commas", "14,10,12,7,0", defaults, 0},
        {"own colours", "15,11,13,7,1", {15, 11, 13, 7, 1}, 0},
        {"only two numbers", "15,11", {15, 11, 12, 7, 0}, 62},
        {"empty file", "", defaults, 62},
        {"a blank line is a zero", "14\r\n\r\n12\r\n7\r\n0\r\n", {14, 0, 12, 7, 0}, 0},
        {"lines ended by LF alone are one field", "15\n11\n13\n7\n1\n", {15, 10, 12, 7, 0}, 62},
        {"a lone LF joins the field up to the next separator", "15\n99,11,12,7,0", {15, 11, 12, 7, 0}, 0},
        {"blanks, commas and line ends", "  15   11 , 13\r\n  7 ,\r\n", {15, 11, 13, 7, 0}, 0},
        {"line end right after a comma", "1,\r\n2,3,4,5", {1, 0, 2, 3, 4}, 0},
        {"CR without LF ends a field", "1\r2\r\n3\r\r4", {1, 2, 3, 0, 4}, 0},
        {"comma right after a comma", "1,,3,4,5", {1, 0, 3, 4, 5}, 0},
        {"tab and LF before the number", "\t15,\n11,12,7,0", {15, 11, 12, 7, 0}, 0},
        {"fields that do not begin with a number", "abc,1x2,--3,.,+", {0, 1, 0, 0, 0}, 0},
        {"sign and range ends", "-32768,32767,-1,+2,0", {-32768, 32767, -1, 2, 0}, 0},
        {"fractions round half to even", "7.5,6.5,2.4999,-1.5,.6", {8, 6, 2, -2, 1}, 0},
        {"just above one half rounds up", "2.500001,2.5000,-0.5,0.49,3.", {3, 2, 0, 0, 3}, 0},
        {"too big after rounding", "15,32767.5,1,2,3", {15, 10, 12, 7, 0}, 6},
        {"too small", "-32769,1,2,3,4", defaults, 6},
        {"far too many digits", "1,2,99999999999999999999,4,5", {1, 2, 12, 7, 0}, 6},
        {"end of file after blanks", "1,2,3,4,   ", {1, 2, 3, 4, 0}, 62},
        {"nothing after the fifth number is read", "1,2,3,4,5,x,99999", {1, 2, 3, 4, 5}, 0},
        {"a colour the console will refuse", "40,10,12,7,0", {40, 10, 12, 7, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourScheme colours;
        const ErrorNumber error = readColourNumbers(c.file, colours);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rolesOf(colours), c.roles);
        // The background of the text and the monochrome flag are not among the five numbers and
        // must stay untouched.
        EXPECT_EQ(colours.textBg, 1);
        EXPECT_FALSE(colours.monochrome);

        // Whatever the size of the pieces the file arrives in, the same result.
        for (const std::size_t perRead : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
            SCOPED_TRACE(perRead);
            // Small pieces split numbers and line ends between reads: with 3 bytes at a time,
            // "14\r\n" delivers the CR in one read and its LF in the next.
            PieceByPiece pieces{c.file, perRead};
            ColourScheme pieceColours;
            EXPECT_EQ(readColourNumbers(pieces.source(), pieceColours), c.error);
            EXPECT_EQ(rolesOf(pieceColours), c.roles);
        }
    }
}

TEST(ColourNumbersTest, NothingPastTheFifthNumberIsRead)
{
    // (file, reads made): the field after the fifth is never asked for.
    const std::string huge(3 * colourFileBlockSize, '7');
    struct Reading {
        std::string file;
        int reads;
    };
    // In the last row the blanks and "15,11" fill the first block exactly, so the other three
    // numbers need a second read. The long run of sevens would be out of range if it were ever
    // taken as a number.
    const Reading readings[] = {
        {"15,11,13,7,1," + huge, 1},
        {"15,11,13,7,1\r\n" + huge, 1},
        {std::string(colourFileBlockSize - 5, ' ') + "15,11,13,7,1 " + huge, 2},
    };
    for (const Reading& r : readings) {
        PieceByPiece pieces{r.file};
        ColourScheme colours;
        EXPECT_EQ(readColourNumbers(pieces.source(), colours), err::none);
        EXPECT_EQ(rolesOf(colours), (Roles{15, 11, 13, 7, 1}));
        EXPECT_EQ(pieces.reads, r.reads);
        // Each read has to ask for a whole block, however little of it is needed.
        EXPECT_EQ(pieces.bytesAskedFor, static_cast<std::uint64_t>(r.reads) * colourFileBlockSize);
    }
}

TEST(ColourNumbersTest, AReadFailingPartWayKeepsTheRolesReadBeforeIt)
{
    // (failing from offset, roles, error): the number being read when the
    // read fails keeps its default, and so do those after it.
    struct Failure {
        std::uint64_t from;
        Roles roles;
    };
    // Offsets count in "15,11,13,7,1". From 5 on, both digits of 11 have arrived but not the comma
    // after them, so the number could still go on and the default 10 stays. From 12 on, all the
    // digits are there, but the read that would report the end of the file fails instead. The
    // fourth role is 7 in every row because the file's number equals the default.
    const Failure failures[] = {
        {0, defaults},
        {3, {15, 10, 12, 7, 0}},   // inside the separator after the first number
        {5, {15, 10, 12, 7, 0}},   // inside the second number
        {9, {15, 11, 13, 7, 0}},   // the fourth number reaches the failing read
        {12, {15, 11, 13, 7, 0}},  // the fifth number's end is not yet known
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.from);
        // One byte per read, so that exactly the bytes before f.from are delivered.
        PieceByPiece pieces{"15,11,13,7,1", 1, f.from};
        ColourScheme colours;
        EXPECT_EQ(readColourNumbers(pieces.source(), colours), err::deviceIoError);
        EXPECT_EQ(rolesOf(colours), f.roles);
    }
}

}  // namespace
}  // namespace rur
