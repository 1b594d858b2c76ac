#include "app/register_app_types.h"

#include "app/addon_info_page.h"
#include "app/android_back_button_handler.h"
#include "app/application_start_point.h"
#include "app/back_key_closes_pop_up.h"
#include "app/loading_bar.h"
#include "app/no_connection_page.h"
#include "app/open_page_on_click.h"
#include "app/page.h"
#include "app/page_animator.h"
#include "app/page_animator_installer.h"
#include "app/page_error_screen.h"
#include "app/page_opener.h"
#include "app/page_opener_installer.h"
#include "app/page_provider.h"
#include "app/page_provider_installer.h"
#include "app/politics_page.h"
#include "app/read_only_storage_note.h"
#include "app/return_button.h"
#include "app/settings_page.h"
#include "app/start_loading_page.h"
#include "app/start_menu_page.h"
#include "app/toast_installer.h"
#include "engine/type_registry.h"

namespace app {

void RegisterAppTypes(engine::TypeRegistry& registry) {
    RegisterPageEnum(registry);

    registry.RegisterComponent<ApplicationStartPoint>("ApplicationStartPoint");
    registry.RegisterComponent<PageProvider>("PageProvider");
    registry.RegisterComponent<PageAnimator>("PageAnimator");
    registry.RegisterComponent<PageOpener>("PageOpener");
    registry.RegisterComponent<OpenPageOnClick>("OpenPageOnClick");
    registry.RegisterComponent<PageAnimatorInstaller>("PageAnimatorInstaller");
    registry.RegisterComponent<PageOpenerInstaller>("PageOpenerInstaller");
    registry.RegisterComponent<PageProviderInstaller>("PageProviderInstaller");
    registry.RegisterComponent<ToastInstaller>("ToastInstaller");
    registry.RegisterDataAsset<PositionAnimationParameters>("PositionAnimationParameters");

    registry.RegisterComponent<StartLoadingPage>("StartLoadingPage");
    registry.RegisterComponent<StartMenuPage>("StartMenuPage");
    registry.RegisterComponent<PoliticsPage>("PoliticsPage");
    registry.RegisterComponent<NoConnectionPage>("NoConnectionPage");
    registry.RegisterComponent<SettingsPage>("SettingsPage");
    registry.RegisterComponent<AddonInfoPage>("AddonInfoPage");
    registry.RegisterComponent<ReturnButton>("ReturnButton");
    registry.RegisterComponent<AndroidBackButtonHandler>("AndroidBackButtonHandler");
    registry.RegisterComponent<BackKeyClosesPopUp>("BackKeyClosesPopUp");
    registry.RegisterComponent<LoadingBar>("LoadingBar");
    registry.RegisterComponent<PageErrorScreen>("PageErrorScreen");
    registry.RegisterComponent<ReadOnlyStorageNote>("ReadOnlyStorageNote");
}

}  // namespace app
