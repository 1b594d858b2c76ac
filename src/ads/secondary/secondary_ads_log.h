#pragma once

#include <string>

namespace app::SecondaryAds {

// The second network's name at the head of its log lines.
inline constexpr const char* NetworkName = "SecondaryAds";

// Writes "<network> <text>" at information level.
void LogLine(const std::string& text);

}  // namespace app::SecondaryAds
