/*
 * On a click, asks AppReview to open the page and shows the toast whose key matches the outcome.
 */
#include "settings/more_mods_button.h"

#include "common/wiring.h"
#include "settings/app_review.h"

namespace app {

void MoreModsButton::Inject(engine::Container& container) {
    _toast = platform::ToastNotice(container);
}

void MoreModsButton::OnCreate() {
    ButtonOf(*this, "MoreModsButton").AddListener([this] {
        _toast.Show(AppReview::StoreLinkToastKey(AppReview::OpenMoreMods()));
    });
}

}  // namespace app
