/*
 * Picks the date's parts by position; text under ten characters gives eight blanks.
 */
#include "base/date_text.h"

namespace rur {

std::string todayFromDateText(const std::string& dateText)
{
    if (dateText.size() < 10) return std::string(8, ' ');
    return dateText.substr(3, 2) + "." + dateText.substr(0, 2) + "." + dateText.substr(8, 2);
}

}  // namespace rur
