#include "catalogue/register_catalogue_types.h"

#include "catalogue/addon_data.h"
#include "catalogue/addon_data_view.h"
#include "catalogue/addon_info_loader.h"
#include "catalogue/addon_install_state_view.h"
#include "catalogue/addon_installer_error_state.h"
#include "catalogue/addon_installer_page.h"
#include "catalogue/addon_list_loader.h"
#include "catalogue/addon_more_info_page.h"
#include "catalogue/addon_name_text.h"
#include "catalogue/addon_open_outcome_view.h"
#include "catalogue/addon_opener_button.h"
#include "catalogue/addon_remove_view.h"
#include "catalogue/addon_search.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/catalogue_keys.h"
#include "catalogue/choosen_addon_pop_up_view.h"
#include "catalogue/continue_to_install_pop_up.h"
#include "catalogue/installed_file_location.h"
#include "catalogue/native_ad_spawner_on_addons_list.h"
#include "catalogue/pre_install_page.h"
#include "catalogue/remove_addon_pop_up.h"
#include "catalogue/responsive_screenshots_layout_padding.h"
#include "catalogue/screenshot.h"
#include "catalogue/scroll_view_swipe_controller.h"
#include "catalogue/site_catalogue_note.h"
#include "engine/type_registry.h"

namespace app {

void RegisterCatalogueTypes(engine::TypeRegistry& registry) {
    RegisterCatalogueModelTypes(registry);

    registry.RegisterDataAsset<CatalogueKeys>("CatalogueKeys");
    registry.RegisterComponent<AddonListLoader>("AddonListLoader");
    registry.RegisterComponent<AddonSearch>("AddonSearch");
    registry.RegisterComponent<SiteCatalogueNote>("SiteCatalogueNote");
    registry.RegisterComponent<NativeAdSpawnerOnAddonsList>("NativeAdSpawnerOnAddonsList");
    registry.RegisterComponent<AddonDataView>("AddonDataView");
    registry.RegisterComponent<ChoosenAddonPopUpView>("ChoosenAddonPopUpView");

    registry.RegisterComponent<AddonInfoLoader>("AddonInfoLoader");
    registry.RegisterComponent<Screenshot>("Screenshot");
    registry.RegisterComponent<ResponsiveScreenshotsLayoutPadding>(
        "ResponsiveScreenshotsLayoutPadding");
    registry.RegisterComponent<ScrollViewSwipeController>("ScrollViewSwipeController");

    registry.RegisterComponent<AddonMoreInfoPage>("AddonMoreInfoPage");
    registry.RegisterComponent<ContinueToInstallPopUp>("ContinueToInstallPopUp");
    registry.RegisterComponent<PreInstallPage>("PreInstallPage");

    registry.RegisterComponent<AddonInstallerPage>("AddonInstallerPage");
    registry.RegisterComponent<AddonInstallerErrorState>("AddonInstallerErrorState");
    registry.RegisterComponent<AddonOpenerButton>("AddonOpenerButton");
    registry.RegisterComponent<AddonNameText>("AddonNameText");
    registry.RegisterComponent<AddonOpenOutcomeView>("AddonOpenOutcomeView");
    registry.RegisterComponent<AddonInstallStateView>("AddonInstallStateView");
    registry.RegisterComponent<InstalledFileLocation>("InstalledFileLocation");
    registry.RegisterComponent<AddonRemoveView>("AddonRemoveView");
    registry.RegisterComponent<RemoveAddonPopUp>("RemoveAddonPopUp");

    registry.RegisterAssetValidator("catalogue", CheckCatalogues);
}

}  // namespace app
