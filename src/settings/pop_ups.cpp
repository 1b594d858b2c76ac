/*
 * Runs pop-ups from start to end: fading in, fading out and destroying, quitting the application,
 * and bringing up the exit pop-up on Escape. Showing hides the ad banner and hiding asks for it
 * again, so the calls balance when both components sit on one pop-up. Both fades act on the
 * CanvasGroup of the component's own object, kept in a Ref.
 */
#include "settings/pop_ups.h"

#include "ads/ads_controller.h"
#include "common/injected.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/ui/input.h"
#include "engine/ui_tweens.h"

namespace app {

namespace {

engine::CanvasGroup& GroupOf(const engine::Ref<engine::CanvasGroup>& group, const char* who) {
    if (!group) {
        throw engine::NullReferenceError(std::string(who) +
                                         " needs a CanvasGroup on the pop-up's root");
    }
    return *group;
}

}  // namespace

void ShowPopUpOnStart::OnFirstFrame() {
    _canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    Show();
}

void ShowPopUpOnStart::Show() {
    AdsController::Instance()->HideBanner();
    engine::CanvasGroup& group = GroupOf(_canvasGroup, "ShowPopUpOnStart");
    group.SetAlpha(0.0f);
    engine::TweenAlpha(group, 1.0f, _animationTime);
}

void HidePopUpButton::OnCreate() {
    _canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    _hideButton.Checked().AddListener([this] { HidePopUp(); });
}

void HidePopUpButton::HidePopUp() {
    AdsController::Instance()->ShowBanner();
    engine::CanvasGroup& group = GroupOf(_canvasGroup, "HidePopUpButton");
    // The fade out starts from full alpha, wherever a fade in had got to.
    group.SetAlpha(1.0f);
    engine::Ref<engine::SceneObject> popUp(Object());
    engine::TweenOptions options;
    // The callback holds a Ref to the object and tests it, so a pop-up already destroyed when the
    // fade ends is left alone.
    options.onComplete = [popUp] {
        if (popUp) popUp->GetScene().Destroy(*popUp);
    };
    engine::TweenAlpha(group, 0.0f, _animationTime, std::move(options));
}

void AppExitPopUp::OnCreate() {
    _exitButton.Checked().AddListener([this] { ApplicationExit(); });
}

void AppExitPopUp::ApplicationExit() {
    engine::Engine::Current().Quit();
}

void ShowExitAppPopUp::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
}

void ShowExitAppPopUp::OnFrame() {
    // A live exit pop-up blocks a second one; after its destruction the Ref is empty and Escape
    // works again.
    if (!engine::Input::Current().GetKeyDown(engine::Key::Escape) || _exitAppPopUp) return;
    engine::SceneObject& popUp =
        Injected(_diContainer, "ShowExitAppPopUp").Instantiate(_exitAppPopUpTemplate, &Object());
    _exitAppPopUp = engine::Ref<engine::SceneObject>(popUp);
}

}  // namespace app
