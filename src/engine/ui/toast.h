#pragma once

#include <cstdint>
#include <string>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui/ui_fwd.h"

namespace engine {

// A short message near the bottom of the screen that says what an action came to. One at a
// time: a newer message replaces the shown one and starts its time again. It shows for
// `seconds` of game time, fades out and is hidden; between those the frame loop is only woken
// for the hide and the fade. It never takes a touch: its graphics are no raycast targets and
// its group lets touches through to what lies below.
class Toast : public Component {
  public:
    static constexpr float kDefaultSeconds = 2.5f;
    static constexpr float kDefaultFadeSeconds = 0.2f;

    void OnCreate() override;

    void Show(std::string message);
    // Hides at once.
    void Hide();
    // Shown now, fading included.
    bool IsShown() const;
    // The text of the last message shown.
    const std::string& Message() const { return message_; }

    static void Describe(TypeDescription<Toast>& d);

  private:
    void FadeOut();
    SceneObject& Plate() const;

    // The object shown and hidden; it holds the group and, below it, the message's text.
    Ref<SceneObject> plate_;
    Ref<Text> text_;
    Ref<CanvasGroup> group_;
    float seconds_ = kDefaultSeconds;
    float fadeSeconds_ = kDefaultFadeSeconds;
    std::string message_;
    std::uint64_t hideCall_ = 0;
    Tween fade_;
};

}  // namespace engine
