/*
 * Turns the outcome of a show into fixed text.
 */
#include "ads/ads_result.h"

namespace app {

const char* ToString(AdsResult result) {
    switch (result) {
        case AdsResult::Watched:
            return "Watched";
        case AdsResult::NotWatched:
            return "NotWatched";
        case AdsResult::NotReady:
            return "NotReady";
        case AdsResult::Error:
            return "Error";
    }
    // Reached only by a value outside the four enumerators, such as a cast 4.
    return "Unknown";
}

}  // namespace app
