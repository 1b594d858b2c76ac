#pragma once

#include "engine/container.h"

namespace app {

// The app keeps a few services in process-wide holders that static calls reach: the add-on
// opener's file system, analytics and desktop opener, the content opener's Java bridge and
// the ads controller's network side (bound as AdsController::NetworksFactory). They are
// filled here, and only here, from what the container has bound; a service it lacks leaves
// its holder empty. Call it once the services are bound and before the scene loads.
//
// AppReview's link service comes from the container too, but with its authored store
// settings, so the scene's AppReviewInstaller fills it; it is only emptied here.
void WireProcessWideHolders(const engine::Container& container);

// Empties every holder: at the end of a run, before the services go, and around each test.
void ResetProcessWideHolders();

}  // namespace app
