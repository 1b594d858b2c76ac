#include "catalogue/register_catalogue_types.h"

#include "catalogue/addon_data.h"
#include "catalogue/addon_info.h"
#include "catalogue/addon_installer.h"
#include "catalogue/addon_list.h"
#include "catalogue/addon_opener_button.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/install_pages.h"

namespace app {

void RegisterCatalogueTypes(engine::TypeRegistry& registry) {
    RegisterCatalogueModelTypes(registry);

    registry.RegisterComponent<AddonListLoader>("AddonListLoader");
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

    registry.RegisterAssetValidator("catalogue", CheckCatalogues);
}

}  // namespace app
