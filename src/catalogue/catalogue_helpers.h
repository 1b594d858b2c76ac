#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "ads/ads_controller.h"
#include "catalogue/addon_data.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "platform/localization.h"

// Small pieces the catalogue pages share.
namespace app::catalogue_detail {

using app::ReportEscapes;
using app::SetShown;
using app::Wire;

// The chosen entry; the pages after the list assume one was chosen.
inline std::shared_ptr<const AddonData> RequireCurrentAddon(const char* who) {
    auto addon = CurrentAddonContainer::CurrentAddon();
    if (!addon) throw engine::NullReferenceError(std::string(who) + ": no add-on was chosen");
    return addon;
}

inline std::string LocalizedName(const platform::Localization& localization,
                                 const std::string& addonKey) {
    return localization.Get(kAddonDataTable, addonKey + "Name");
}

// A message with the chosen entry's localised name as its one argument "addonName".
inline std::string MessageWithAddonName(const platform::Localization& localization,
                                        const std::string& table, const std::string& key,
                                        const AddonData& addon) {
    return localization.Get(table, key, {{"addonName", LocalizedName(localization, addon.Key)}});
}

// A confirmation pop-up's confirm: the banner and an interstitial are requested, the page
// opens, and the pop-up goes whatever happens, also when the navigator drops the request.
template <class Opener, class Page>
void ConfirmAndOpen(engine::SceneObject& popUp, Opener& opener, Page page) {
    struct DestroyOnExit {
        engine::Ref<engine::SceneObject> popUp;
        ~DestroyOnExit() {
            if (auto* o = popUp.Get(); o && o->IsLive()) o->GetScene().Destroy(*o);
        }
    } destroy{engine::Ref<engine::SceneObject>(popUp)};
    AdsController::Instance()->ShowBanner();
    AdsController::Instance()->ShowInterAd(nullptr);
    opener.Open(page);
}

}  // namespace app::catalogue_detail
