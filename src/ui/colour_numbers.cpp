#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/colour_scheme.h"

namespace rur {

namespace {

constexpr char blank = ' ';
constexpr char comma = ',';
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char tab = '\t';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one number after another the way a text file of numbers is read:
// fields end at a comma, a blank, a carriage return or the end of the file.
class NumberFields {
public:
    explicit NumberFields(std::string_view bytes) : bytes_(bytes) {}

    // The next field's value, or its error.
    ErrorNumber next(std::int16_t& value)
    {
        while (at(blank)) ++pos_;
        if (atEnd()) return err::inputPastEnd;

        const std::size_t start = pos_;
        while (!atEnd() && !at(comma) && !at(blank) && !at(carriageReturn)) ++pos_;
        const std::string_view field = bytes_.substr(start, pos_ - start);
        skipSeparator();

        const std::optional<std::int16_t> converted = convert(field);
        if (!converted) return err::overflow;
        value = *converted;
        return err::none;
    }

private:
    bool atEnd() const { return pos_ >= bytes_.size(); }
    bool at(char c) const { return !atEnd() && bytes_[pos_] == c; }

    void skipSeparator()
    {
        if (at(blank)) {
            while (at(blank)) ++pos_;
            // A comma or line end after the blanks still belongs to this separator.
            if (!at(comma) && !at(carriageReturn)) return;
        }
        if (at(comma)) {
            ++pos_;
        } else if (at(carriageReturn)) {
            ++pos_;
            if (at(lineFeed)) ++pos_;
        }
    }

    // The decimal number the field begins with, rounded half to even; 0 when
    // it does not begin with one; nothing when it leaves the 16-bit range.
    static std::optional<std::int16_t> convert(std::string_view field)
    {
        std::size_t i = 0;
        while (i < field.size() && (field[i] == blank || field[i] == tab || field[i] == lineFeed)) ++i;
        bool negative = false;
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
            negative = field[i] == '-';
            ++i;
        }
        // Anything past the 16-bit range is out; stop counting well beyond it.
        constexpr long cap = 100000;
        long whole = 0;
        for (; i < field.size() && isDigit(field[i]); ++i) {
            if (whole < cap) whole = whole * 10 + (field[i] - '0');
        }
        if (i < field.size() && field[i] == '.') {
            ++i;
            const std::size_t fractionStart = i;
            while (i < field.size() && isDigit(field[i])) ++i;
            const std::string_view fraction = field.substr(fractionStart, i - fractionStart);
            if (!fraction.empty() && roundsUp(fraction, whole)) ++whole;
        }
        const long value = negative ? -whole : whole;
        if (value < -32768 || value > 32767) return std::nullopt;
        return static_cast<std::int16_t>(value);
    }

    // Whether the fraction digits take the whole part to the next number:
    // above one half always, at exactly one half only to an even number.
    static bool roundsUp(std::string_view fraction, long whole)
    {
        if (fraction[0] > '5') return true;
        if (fraction[0] < '5') return false;
        for (std::size_t i = 1; i < fraction.size(); ++i) {
            if (fraction[i] != '0') return true;
        }
        return whole % 2 != 0;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

ErrorNumber readColourNumbers(std::string_view fileBytes, ColourScheme& colours)
{
    NumberFields fields(fileBytes);
    for (std::int16_t* role : {&colours.textFg, &colours.highlightFg, &colours.messageFg, &colours.inverseBg,
                               &colours.messageBg}) {
        const ErrorNumber error = fields.next(*role);
        if (error != err::none) return error;
    }
    return err::none;
}

}  // namespace rur
