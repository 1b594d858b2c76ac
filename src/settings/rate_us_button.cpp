/*
 * On a click, asks AppReview to open the rating link and shows the toast whose key matches the
 * outcome.
 */
#include "settings/rate_us_button.h"

#include "common/wiring.h"
#include "settings/app_review.h"

namespace app {

void RateUsButton::Inject(engine::Container& container) {
    _toast = platform::ToastNotice(container);
}

void RateUsButton::OnCreate() {
    ButtonOf(*this, "RateUsButton").AddListener([this] {
        _toast.Show(AppReview::StoreLinkToastKey(AppReview::RateByLink()));
    });
}

}  // namespace app
