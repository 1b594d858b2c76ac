#pragma once

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"
#include "platform/files/settings_store.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// The sound switch of the settings page: flips the process-wide sound flag, stores it, and
// shows it (instantly on creation, as a transition on a tap). Where no sound can play it shows
// that instead: a switch that does not move, in the unavailable colour, with the label saying
// so; the stored choice is left as it is.
class SoundVolumeControllerButton : public engine::Component {
  public:
    // The key SavePlayerPref writes under; changing it leaves values saved earlier behind under
    // the old one.
    static constexpr const char* VolumeValue = "VolumeValue";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void Toggle();
    void SetVolumeView(bool doInstantly);
    void VolumeOn(bool doInstantly);
    void VolumeOff(bool doInstantly);
    void SavePlayerPref();

    bool IsSoundEnabled() const { return _isSoundEnabled; }
    bool IsAvailable() const { return _isAvailable; }

    static void Describe(engine::TypeDescription<SoundVolumeControllerButton>& d);

  private:
    void Show(engine::Color color, float value, bool doInstantly);
    void ShowUnavailable();

    engine::Ref<engine::Slider> _soundSlider;
    engine::Ref<engine::Image> _backgroundImage;
    engine::Color _offColor{0.6f, 0.6f, 0.6f, 1.0f};
    engine::Color _onColor{0.2f, 0.7f, 0.3f, 1.0f};
    engine::Ref<engine::Button> _soundVolumeButton;
    // The row's label: a Text with a LocalizedText.
    engine::Ref<engine::SceneObject> _label;
    engine::Color _unavailableColor{0.3f, 0.33f, 0.38f, 1.0f};
    bool _isAvailable = true;
    bool _isSoundEnabled = false;
    // Shared by the colour and slider transitions, so they last equally long.
    const float _animationTime = 0.5f;
    // Not owned; null until Inject has run.
    platform::SettingsStore* _settings = nullptr;
};

}  // namespace app
