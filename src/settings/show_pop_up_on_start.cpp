/*
 * Hides the banner and fades the pop-up's canvas group in. OnFirstFrame looks the group up before
 * calling Show, which throws without one.
 */
#include "settings/show_pop_up_on_start.h"

#include "ads/ads_controller.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"
#include "settings/pop_up_group.h"

namespace app {

void ShowPopUpOnStart::OnFirstFrame() {
    _canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    Show();
}

void ShowPopUpOnStart::Show() {
    AdsController::Instance()->HideBanner();
    engine::CanvasGroup& group = PopUpGroup(_canvasGroup, "ShowPopUpOnStart");
    // Starting from 0 makes the fade run its full range.
    group.SetAlpha(0.0f);
    engine::TweenAlpha(group, 1.0f, _animationTime);
}

}  // namespace app
