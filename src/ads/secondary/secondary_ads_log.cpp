/*
 * Joins NetworkName, a space and the text into one log entry.
 */
#include "ads/secondary/secondary_ads_log.h"

#include "engine/log.h"

namespace app::SecondaryAds {

void LogLine(const std::string& text) {
    engine::Log::Info(std::string(NetworkName) + " " + text);
}

}  // namespace app::SecondaryAds
