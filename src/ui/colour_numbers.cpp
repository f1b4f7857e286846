#include "ui/colour_numbers.h"

#include <algorithm>
#include <array>
#include <optional>

namespace rur {

namespace {

constexpr char blank = ' ';
constexpr char comma = ',';
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char tab = '\t';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The file's characters one at a time, fetched a block at a time. A failed
// read ends the characters like the end of the file, and is kept.
class Characters {
public:
    explicit Characters(const BlockSource& source) : source_(source) {}

    bool atEnd()
    {
        if (position_ < count_) return false;
        if (ended_) return true;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), colourFileBytesRead - offset_));
        const BlockRead got = wanted == 0 ? BlockRead{} : source_(std::span(block_).first(wanted), offset_);
        if (got.error != err::none || got.count == 0) {
            error_ = got.error;
            ended_ = true;
            count_ = position_ = 0;
            return true;
        }
        count_ = std::min(got.count, wanted);
        position_ = 0;
        offset_ += count_;
        return false;
    }
    bool at(char c) { return !atEnd() && peek() == c; }
    char peek() const { return static_cast<char>(block_[position_]); }
    void advance() { ++position_; }
    ErrorNumber readError() const { return error_; }

private:
    const BlockSource& source_;
    std::array<std::uint8_t, colourFileBlockSize> block_{};
    std::size_t count_ = 0;
    std::size_t position_ = 0;
    std::uint64_t offset_ = 0;
    bool ended_ = false;
    ErrorNumber error_ = err::none;
};

// Reads one number after another the way a text file of numbers is read:
// fields end at a comma, a blank, a carriage return or the end of the file.
// A field is converted while it is read, so a field of any length takes no
// memory.
class NumberFields {
public:
    explicit NumberFields(const BlockSource& source) : chars_(source) {}

    // The next field's value, or its error.
    ErrorNumber next(std::int16_t& value)
    {
        // The separator after the previous field is consumed only now, so
        // that nothing past the last field wanted is read.
        if (!first_) skipSeparator();
        first_ = false;
        while (chars_.at(blank)) chars_.advance();
        if (chars_.atEnd()) return chars_.readError() != err::none ? chars_.readError() : err::inputPastEnd;

        const std::optional<std::int16_t> converted = convertField();
        if (chars_.readError() != err::none) return chars_.readError();
        if (!converted) return err::overflow;
        value = *converted;
        return err::none;
    }

private:
    bool fieldEnded() { return chars_.atEnd() || chars_.at(comma) || chars_.at(blank) || chars_.at(carriageReturn); }

    bool fieldAt(char c) { return !fieldEnded() && chars_.peek() == c; }

    void skipSeparator()
    {
        if (chars_.at(blank)) {
            while (chars_.at(blank)) chars_.advance();
            // A comma or line end after the blanks still belongs to this separator.
            if (!chars_.at(comma) && !chars_.at(carriageReturn)) return;
        }
        if (chars_.at(comma)) {
            chars_.advance();
        } else if (chars_.at(carriageReturn)) {
            chars_.advance();
            if (chars_.at(lineFeed)) chars_.advance();
        }
    }

    // The decimal number the field begins with, rounded half to even; 0 when
    // it does not begin with one; nothing when it leaves the 16-bit range.
    // The rest of the field is passed over.
    std::optional<std::int16_t> convertField()
    {
        while (fieldAt(tab) || fieldAt(lineFeed)) chars_.advance();
        bool negative = false;
        if (fieldAt('+') || fieldAt('-')) {
            negative = chars_.peek() == '-';
            chars_.advance();
        }
        // Anything past the 16-bit range is out; stop counting well beyond it.
        constexpr long cap = 100000;
        long whole = 0;
        for (; !fieldEnded() && isDigit(chars_.peek()); chars_.advance()) {
            if (whole < cap) whole = whole * 10 + (chars_.peek() - '0');
        }
        if (fieldAt('.')) {
            chars_.advance();
            Fraction fraction;
            for (; !fieldEnded() && isDigit(chars_.peek()); chars_.advance()) fraction.add(chars_.peek());
            if (fraction.roundsUp(whole)) ++whole;
        }
        while (!fieldEnded()) chars_.advance();
        const long value = negative ? -whole : whole;
        if (value < -32768 || value > 32767) return std::nullopt;
        return static_cast<std::int16_t>(value);
    }

    // What of the fraction digits decides the rounding: the first digit and
    // whether any digit after it is not 0.
    struct Fraction {
        char firstDigit = 0;
        bool nonZeroAfterFirst = false;

        void add(char digit)
        {
            if (firstDigit == 0) {
                firstDigit = digit;
            } else if (digit != '0') {
                nonZeroAfterFirst = true;
            }
        }

        // Above one half always, at exactly one half only to an even number.
        bool roundsUp(long whole) const
        {
            if (firstDigit == 0 || firstDigit < '5') return false;
            if (firstDigit > '5' || nonZeroAfterFirst) return true;
            return whole % 2 != 0;
        }
    };

    Characters chars_;
    bool first_ = true;
};

}  // namespace

ErrorNumber readColourNumbers(const BlockSource& source, ColourScheme& colours)
{
    NumberFields fields(source);
    for (std::int16_t* role : {&colours.textFg, &colours.highlightFg, &colours.messageFg, &colours.inverseBg,
                               &colours.messageBg}) {
        const ErrorNumber error = fields.next(*role);
        if (error != err::none) return error;
    }
    return err::none;
}

ErrorNumber readColourNumbers(std::string_view fileBytes, ColourScheme& colours)
{
    const BlockSource inMemory = [fileBytes](std::span<std::uint8_t> into, std::uint64_t offset) {
        if (offset >= fileBytes.size()) return BlockRead{};
        const std::size_t count = std::min(into.size(), fileBytes.size() - static_cast<std::size_t>(offset));
        std::copy_n(fileBytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
        return BlockRead{count, err::none};
    };
    return readColourNumbers(inMemory, colours);
}

}  // namespace rur
