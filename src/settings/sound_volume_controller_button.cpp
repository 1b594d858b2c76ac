/*
 * Switches sound on and off from a button and mirrors the state in a background colour and a
 * slider. OnCreate reads the shared flag and tries to open the audio device: on failure the
 * control is disabled, otherwise the current state is drawn at once. Each Toggle then flips the
 * state, updates the shared flag, saves it and animates the view.
 */
#include "settings/sound_volume_controller_button.h"

#include "app/application_start_point.h"
#include "common/injected.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "settings/localized_text.h"

namespace app {

void SoundVolumeControllerButton::Describe(
    engine::TypeDescription<SoundVolumeControllerButton>& d) {
    d.Field("soundSlider", &SoundVolumeControllerButton::_soundSlider)
        .Field("backgroundImage", &SoundVolumeControllerButton::_backgroundImage)
        .Field("offColor", &SoundVolumeControllerButton::_offColor)
        .Field("onColor", &SoundVolumeControllerButton::_onColor)
        .Field("soundVolumeButton", &SoundVolumeControllerButton::_soundVolumeButton)
        .Field("label", &SoundVolumeControllerButton::_label)
        .Field("unavailableColor", &SoundVolumeControllerButton::_unavailableColor);
}

void SoundVolumeControllerButton::Inject(engine::Container& container) {
    _settings = &container.Resolve<platform::SettingsStore>();
}

void SoundVolumeControllerButton::OnCreate() {
    _soundVolumeButton.Checked().AddListener([this] { Toggle(); });
    _isSoundEnabled = ApplicationStartPoint::IsSoundEnabled;
    // The first sound would open the device anyway; opening it here tells whether any can play.
    _isAvailable = engine::Audio::Open();
    if (!_isAvailable) return ShowUnavailable();
    // The initial state is drawn without a transition, since nothing has changed yet.
    SetVolumeView(true);
}

void SoundVolumeControllerButton::ShowUnavailable() {
    // Nothing to switch: the stored choice stays for a start where sound works.
    _soundVolumeButton.Checked().SetInteractable(false);
    _backgroundImage.Checked().SetColor(_unavailableColor);
    _soundSlider.Checked().SetValue(0.0f);
    // The label is optional, and so is its LocalizedText; the button, image and slider go through
    // Checked instead. Setting a key and not plain text lets the message follow later language
    // changes.
    if (auto* label = _label.Get()) {
        if (auto* localized = label->GetComponent<LocalizedText>()) {
            localized->SetKey("SoundUnavailable");
        }
    }
}

void SoundVolumeControllerButton::Toggle() {
    // Without a device, neither the shared flag nor the saved value is touched.
    if (!_isAvailable) return;
    _isSoundEnabled = !_isSoundEnabled;
    // The shared flag is set before saving and drawing, so it already holds the new state when
    // those steps run.
    ApplicationStartPoint::IsSoundEnabled = _isSoundEnabled;
    SavePlayerPref();
    SetVolumeView(false);
}

void SoundVolumeControllerButton::SavePlayerPref() {
    // Stored as an integer: 1 for on, 0 for off.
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

// Callers pass the end state: on is _onColor with the slider at 1, off is _offColor with it at 0.
// The instant path sets both and returns before any tween starts.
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
    // The tween's callbacks can outlive the slider, so they go through a Ref and test it on each
    // call.
    engine::Ref<engine::Slider> target(slider);
    // The getter reports where the slider is now, so a reversal starts from there: switched off at
    // 0.4, it runs from 0.4 down to 0, not from 1.
    engine::TweenFloat(
        engine::TweenTarget(slider), [target] { return target ? target->Value() : 0.0f; },
        [target](float v) {
            if (target) target->SetValue(v);
        },
        value, _animationTime);
}

}  // namespace app
