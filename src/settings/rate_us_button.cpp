/*
 * Makes a tap on its button call AppReview::RateByLink; the listener captures nothing.
 */
#include "settings/rate_us_button.h"

#include "common/wiring.h"
#include "settings/app_review.h"

namespace app {

void RateUsButton::OnCreate() {
    ButtonOf(*this, "RateUsButton").AddListener([] { AppReview::RateByLink(); });
}

}  // namespace app
