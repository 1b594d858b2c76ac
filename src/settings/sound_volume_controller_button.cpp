#include "settings/sound_volume_controller_button.h"

#include "app/application_start_point.h"
#include "common/injected.h"
#include "engine/container.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace app {

void SoundVolumeControllerButton::Describe(
    engine::TypeDescription<SoundVolumeControllerButton>& d) {
    d.Field("soundSlider", &SoundVolumeControllerButton::_soundSlider)
        .Field("backgroundImage", &SoundVolumeControllerButton::_backgroundImage)
        .Field("offColor", &SoundVolumeControllerButton::_offColor)
        .Field("onColor", &SoundVolumeControllerButton::_onColor)
        .Field("soundVolumeButton", &SoundVolumeControllerButton::_soundVolumeButton);
}

void SoundVolumeControllerButton::Inject(engine::Container& container) {
    _settings = &container.Resolve<platform::SettingsStore>();
}

void SoundVolumeControllerButton::OnCreate() {
    _soundVolumeButton.Checked().AddListener([this] { Toggle(); });
    _isSoundEnabled = ApplicationStartPoint::IsSoundEnabled;
    SetVolumeView(true);
}

void SoundVolumeControllerButton::Toggle() {
    _isSoundEnabled = !_isSoundEnabled;
    ApplicationStartPoint::IsSoundEnabled = _isSoundEnabled;
    SavePlayerPref();
    SetVolumeView(false);
}

void SoundVolumeControllerButton::SavePlayerPref() {
    Injected(_settings, "SoundVolumeControllerButton").SetInt(VolumeValue, _isSoundEnabled ? 1 : 0);
}

void SoundVolumeControllerButton::SetVolumeView(bool doInstantly) {
    if (_isSoundEnabled) {
        VolumeOn(doInstantly);
    } else {
        VolumeOff(doInstantly);
    }
}

void SoundVolumeControllerButton::VolumeOn(bool doInstantly) {
    Show(_onColor, 1.0f, doInstantly);
}

void SoundVolumeControllerButton::VolumeOff(bool doInstantly) {
    Show(_offColor, 0.0f, doInstantly);
}

void SoundVolumeControllerButton::Show(engine::Color color, float value, bool doInstantly) {
    engine::Image& background = _backgroundImage.Checked();
    engine::Slider& slider = _soundSlider.Checked();
    if (doInstantly) {
        background.SetColor(color);
        slider.SetValue(value);
        return;
    }
    // A tap during a transition starts the opposite one at once; the last one started wins.
    engine::TweenColor(background, color, _animationTime);
    engine::Ref<engine::Slider> target(slider);
    engine::TweenFloat(
        engine::TweenTarget(slider), [target] { return target ? target->Value() : 0.0f; },
        [target](float v) {
            if (target) target->SetValue(v);
        },
        value, _animationTime);
}

}  // namespace app
