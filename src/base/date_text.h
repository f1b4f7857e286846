#pragma once

#include <string>

namespace rur {

// "MM-DD-YYYY" becomes "DD.MM.YY".
std::string todayFromDateText(const std::string& dateText);

}  // namespace rur
