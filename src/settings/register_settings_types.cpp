#include "settings/register_settings_types.h"

#include "settings/button_sound_player.h"
#include "settings/layout_helpers.h"
#include "settings/locale_selector.h"
#include "settings/localized_text.h"
#include "settings/pop_ups.h"
#include "settings/sound_volume_controller_button.h"
#include "settings/store_links.h"
#include "settings/string_check.h"

namespace app {

void RegisterSettingsTypes(engine::TypeRegistry& registry) {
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

    registry.RegisterComponent<LocalizedText>("LocalizedText");
    registry.RegisterAssetValidator("localized strings", CheckLocalizedStrings);
}

}  // namespace app
