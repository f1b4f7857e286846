#pragma once

#include <string_view>

namespace rur {

// The program's version: on the title screen, in --version and, read by
// the build, in the packages.
inline constexpr std::string_view programVersion = "5.5";

}  // namespace rur
