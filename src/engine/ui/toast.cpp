/*
 * Shows one message at a time: Show fills the text, makes the group opaque, activates the plate
 * and books a delayed call, which starts the fade whose completion deactivates the plate. OnCreate
 * checks the references and leaves the plate hidden until the first Show. The booked call's id and
 * the fade tween link these steps, and both Show and Hide cancel them.
 */
#include "engine/ui/toast.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"

namespace engine {

void Toast::Describe(TypeDescription<Toast>& d) {
    d.Field("plate", &Toast::plate_)
        .Field("text", &Toast::text_)
        .Field("group", &Toast::group_)
        .Field("seconds", &Toast::seconds_)
        .Field("fadeSeconds", &Toast::fadeSeconds_);
}

SceneObject& Toast::Plate() const {
    auto* plate = plate_.Get();
    if (!plate) throw NullReferenceError("Toast.plate is not set");
    return *plate;
}

void Toast::OnCreate() {
    if (!text_) throw NullReferenceError("Toast.text is not set");
    if (!group_) throw NullReferenceError("Toast.group is not set");
    // Whatever the template says, a toast lets every touch through.
    group_->SetBlocksRaycasts(false);
    group_->SetInteractable(false);
    for (auto* graphic : Plate().GetComponentsInChildren<Graphic>(true)) {
        graphic->SetRaycastTarget(false);
    }
    Plate().SetActive(false);
}

void Toast::Show(std::string message) {
    auto& engine = Engine::Current();
    // The last message may still be waiting or fading. Left alone, its call would fade the new
    // message too early, or its tween would go on lowering the alpha set to 1 below.
    fade_.Kill();
    if (hideCall_) engine.CancelInvoke(hideCall_);
    message_ = std::move(message);
    if (auto* text = text_.Get()) text->SetText(message_);
    if (auto* group = group_.Get()) group->SetAlpha(1.0f);
    Plate().SetActive(true);
    hideCall_ = engine.Invoke([this] { FadeOut(); }, seconds_, Ref<Component>(this));
}

void Toast::FadeOut() {
    // The call has just run, so its id is spent and Show or Hide must not cancel it again.
    hideCall_ = 0;
    auto* group = group_.Get();
    if (!group || fadeSeconds_ <= 0) return Hide();
    fade_ = TweenAlpha(*group, 0.0f, fadeSeconds_,
                       {.ease = Ease::Linear, .onComplete = [this] { Hide(); }});
}

void Toast::Hide() {
    fade_.Kill();
    if (hideCall_) Engine::Current().CancelInvoke(hideCall_);
    hideCall_ = 0;
    if (auto* plate = plate_.Get()) plate->SetActive(false);
}

bool Toast::IsShown() const {
    const auto* plate = plate_.Get();
    return plate && plate->ActiveSelf();
}

}  // namespace engine
