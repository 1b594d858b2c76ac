/*
 * Closes a pop-up when its hide button is clicked: asks for the banner, fades the canvas group to
 * transparent, then destroys the object the component sits on. OnCreate has to run first, since it
 * finds the group and wires the button.
 */
#include "settings/hide_pop_up_button.h"

#include "ads/ads_controller.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_tweens.h"
#include "settings/pop_up_group.h"

namespace app {

void HidePopUpButton::Describe(engine::TypeDescription<HidePopUpButton>& d) {
    d.Field("hideButton", &HidePopUpButton::_hideButton);
}

void HidePopUpButton::OnCreate() {
    _canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    _hideButton.Checked().AddListener([this] { HidePopUp(); });
}

void HidePopUpButton::HidePopUp() {
    AdsController::Instance()->ShowBanner();
    engine::CanvasGroup& group = PopUpGroup(_canvasGroup, "HidePopUpButton");
    group.SetAlpha(1.0f);
    // The completion callback runs after the 0.3 fade, so it holds a Ref and tests it in case the
    // pop-up is already gone.
    engine::Ref<engine::SceneObject> popUp(Object());
    engine::TweenOptions options;
    options.onComplete = [popUp] {
        if (popUp) popUp->GetScene().Destroy(*popUp);
    };
    engine::TweenAlpha(group, 0.0f, _animationTime, std::move(options));
}

}  // namespace app
