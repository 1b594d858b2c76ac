/*
 * Makes a tap on its button call AppReview::OpenMoreMods; the listener captures nothing.
 */
#include "settings/more_mods_button.h"

#include "common/wiring.h"
#include "settings/app_review.h"

namespace app {

void MoreModsButton::OnCreate() {
    ButtonOf(*this, "MoreModsButton").AddListener([] { AppReview::OpenMoreMods(); });
}

}  // namespace app
