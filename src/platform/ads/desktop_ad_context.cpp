/*
 * Deals out full-screen pictures in rotation; the atomic counter gives concurrent callers
 * different turns, and an empty inventory yields an empty path.
 */
#include "platform/ads/desktop_ad_context.h"

namespace platform {

std::string DesktopAdContext::NextPicture() {
    if (!inventory || inventory->fullScreen.empty()) return {};
    const auto i = nextPicture_.fetch_add(1) % inventory->fullScreen.size();
    return inventory->fullScreen[i].picture;
}

}  // namespace platform
