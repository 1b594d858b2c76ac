/*
 * Ties the UI and store types to the text names the type registry knows them by; each name is
 * spelled like its class. StoreSettings goes in as a data asset and the other types as components,
 * and the string check is added as an asset validator.
 */
#include "ui/register_ui_types.h"

#include "ui/button_sound_player.h"
#include "ui/layout_helpers.h"
#include "ui/locale_selector.h"
#include "ui/localized_text.h"
#include "ui/pop_ups.h"
#include "ui/sound_volume_controller_button.h"
#include "ui/store_links.h"
#include "ui/string_check.h"

namespace app {

void RegisterUiAppTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<LocaleSelector>("LocaleSelector");
    registry.RegisterComponent<SoundVolumeControllerButton>("SoundVolumeControllerButton");
    registry.RegisterComponent<ButtonSoundPlayer>("ButtonSoundPlayer");
    registry.RegisterComponent<PlayButtonSoundOnClick>("PlayButtonSoundOnClick");
    registry.RegisterComponent<ButtonSoundPlayerInstaller>("ButtonSoundPlayerInstaller");

    registry.RegisterComponent<ShowPopUpOnStart>("ShowPopUpOnStart");
    registry.RegisterComponent<HidePopUpButton>("HidePopUpButton");
    registry.RegisterComponent<AppExitPopUp>("AppExitPopUp");
    registry.RegisterComponent<ShowExitAppPopUp>("ShowExitAppPopUp");

    registry.RegisterComponent<SafeZoneFitter>("SafeZoneFitter");

    registry.RegisterDataAsset<StoreSettings>("StoreSettings");
    registry.RegisterComponent<AppReviewInstaller>("AppReviewInstaller");
    registry.RegisterComponent<RateUsButton>("RateUsButton");
    registry.RegisterComponent<MoreModsButton>("MoreModsButton");
    registry.RegisterComponent<ShareButton>("ShareButton");

    // The string check finds uses by comparing an object's "type" with this same text, so changing
    // the name here alone would leave those objects unchecked.
    registry.RegisterComponent<LocalizedText>("LocalizedText");
    registry.RegisterAssetValidator("localized strings", CheckLocalizedStrings);
}

}  // namespace app
