#include "catalogue/register_catalogue_types.h"

#include "catalogue/addon_data.h"
#include "catalogue/addon_info.h"
#include "catalogue/addon_installer.h"
#include "catalogue/addon_list.h"
#include "catalogue/addon_opener_button.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/install_pages.h"
#include "engine/tween.h"

namespace app {

void RegisterCatalogueTypes(engine::TypeRegistry& registry) {
    RegisterCatalogueModelTypes(registry);

    // The swipe controller's easing is authored by name; another folder may have named it.
    if (!registry.FindEnum(typeid(engine::Ease))) {
        using engine::Ease;
        registry.RegisterEnum<Ease>({{"Linear", Ease::Linear},
                                     {"InQuad", Ease::InQuad},
                                     {"OutQuad", Ease::OutQuad},
                                     {"InOutQuad", Ease::InOutQuad},
                                     {"InCubic", Ease::InCubic},
                                     {"OutCubic", Ease::OutCubic},
                                     {"InOutCubic", Ease::InOutCubic},
                                     {"InSine", Ease::InSine},
                                     {"OutSine", Ease::OutSine},
                                     {"InOutSine", Ease::InOutSine},
                                     {"InExpo", Ease::InExpo},
                                     {"OutExpo", Ease::OutExpo},
                                     {"InOutExpo", Ease::InOutExpo},
                                     {"InBack", Ease::InBack},
                                     {"OutBack", Ease::OutBack},
                                     {"InOutBack", Ease::InOutBack}});
    }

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
