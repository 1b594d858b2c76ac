/*
 * Passes its store settings and the container's link service on to AppReview; it adds no binding
 * of its own.
 */
#include "settings/app_review_installer.h"

#include "engine/errors.h"
#include "engine/type_registry.h"
#include "platform/links.h"
#include "settings/app_review.h"

namespace app {

void AppReviewInstaller::Describe(engine::TypeDescription<AppReviewInstaller>& d) {
    d.Field("storeSettings", &AppReviewInstaller::_storeSettings);
}

void AppReviewInstaller::InstallBindings(engine::Container& container) {
    // Stops at install time, rather than when a link is first formed.
    if (!_storeSettings)
        throw engine::NullReferenceError("AppReviewInstaller has no store settings");
    AppReview::Configure(container.Resolve<platform::Links>(), _storeSettings);
}

}  // namespace app
