/*
 * Enters the settings components, one data asset and one asset validator into the type registry
 * that the caller passes in. Each type is registered under a string equal to its class name, so
 * renaming a class means deciding whether its string changes too. Nothing is created here; the
 * function only fills the registry.
 */
#include "settings/register_settings_types.h"

#include "engine/type_registry.h"
#include "settings/app_exit_pop_up.h"
#include "settings/app_review_installer.h"
#include "settings/button_sound_player.h"
#include "settings/button_sound_player_installer.h"
#include "settings/hide_pop_up_button.h"
#include "settings/locale_mark.h"
#include "settings/locale_selector.h"
#include "settings/localized_text.h"
#include "settings/more_mods_button.h"
#include "settings/play_button_sound_on_click.h"
#include "settings/rate_us_button.h"
#include "settings/safe_zone_fitter.h"
#include "settings/share_button.h"
#include "settings/show_exit_app_pop_up.h"
#include "settings/show_pop_up_on_click.h"
#include "settings/show_pop_up_on_start.h"
#include "settings/sound_volume_controller_button.h"
#include "settings/store_settings.h"
#include "settings/string_check.h"

namespace app {

void RegisterSettingsTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<LocaleSelector>("LocaleSelector");
    registry.RegisterComponent<SoundVolumeControllerButton>("SoundVolumeControllerButton");
    registry.RegisterComponent<ButtonSoundPlayer>("ButtonSoundPlayer");
    registry.RegisterComponent<PlayButtonSoundOnClick>("PlayButtonSoundOnClick");
    // The installer is a type of its own beside the ButtonSoundPlayer it binds, so both are
    // registered.
    registry.RegisterComponent<ButtonSoundPlayerInstaller>("ButtonSoundPlayerInstaller");

    registry.RegisterComponent<ShowPopUpOnStart>("ShowPopUpOnStart");
    registry.RegisterComponent<HidePopUpButton>("HidePopUpButton");
    registry.RegisterComponent<AppExitPopUp>("AppExitPopUp");
    registry.RegisterComponent<ShowExitAppPopUp>("ShowExitAppPopUp");

    registry.RegisterComponent<SafeZoneFitter>("SafeZoneFitter");

    // StoreSettings is registered as a data asset, unlike its neighbours, which are components.
    registry.RegisterDataAsset<StoreSettings>("StoreSettings");
    registry.RegisterComponent<AppReviewInstaller>("AppReviewInstaller");
    registry.RegisterComponent<RateUsButton>("RateUsButton");
    registry.RegisterComponent<MoreModsButton>("MoreModsButton");
    registry.RegisterComponent<ShareButton>("ShareButton");

    registry.RegisterComponent<LocalizedText>("LocalizedText");
    registry.RegisterComponent<ShowPopUpOnClick>("ShowPopUpOnClick");
    registry.RegisterComponent<LocaleMark>("LocaleMark");
    // This entry is a function and not a type: CheckLocalizedStrings is handed over uncalled,
    // under a label that, unlike the names above, is not a class name.
    registry.RegisterAssetValidator("localized strings", CheckLocalizedStrings);
}

}  // namespace app
