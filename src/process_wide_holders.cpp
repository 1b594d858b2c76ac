/*
 * Moves services from the container into static holders and clears them again. Lookups go through
 * TryResolve and the results are passed on unchecked, so a null pointer is how a holder learns
 * that its service is not bound.
 */
#include "process_wide_holders.h"

#include "ads/ads_controller.h"
#include "catalogue/addon_opener.h"
#include "platform/analytics.h"
#include "platform/content_opener.h"
#include "platform/files/file_system.h"
#include "platform/java/java_bridge.h"
#include "settings/app_review.h"

namespace app {

void WireProcessWideHolders(const engine::Container& container) {
    // The opener hands the bridge on to AndroidContentOpenerWrapper.
    AddonOpener::Configure(container.TryResolve<platform::FileSystem>(),
                           container.TryResolve<platform::Analytics>(),
                           container.TryResolve<platform::JavaBridge>());
    AddonOpener::SetDesktopOpener(container.TryResolve<platform::ContentOpener>());
    const auto* networks = container.TryResolve<AdsController::NetworksFactory>();
    // The factory is handed over by value, so an unbound one becomes an empty factory, which also
    // replaces one set earlier.
    AdsController::SetNetworksFactory(networks ? *networks : AdsController::NetworksFactory{});
}

void ResetProcessWideHolders() {
    AddonOpener::Configure(nullptr, nullptr, nullptr);
    AddonOpener::SetDesktopOpener(nullptr);
    AdsController::SetNetworksFactory({});
    AppReview::Reset();
}

}  // namespace app
