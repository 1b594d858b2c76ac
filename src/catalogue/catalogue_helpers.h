#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "ads/ads_controller.h"
#include "app/injected.h"
#include "catalogue/addon_data.h"
#include "engine/errors.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "platform/localization.h"

// Small pieces the catalogue pages share.
namespace app::catalogue_detail {

// Runs `fn`; an error escaping it goes to the app-wide handler (logged, the app runs on),
// as an error escaping a routine nobody awaits would.
template <class F>
void ReportEscapes(F&& fn) {
    try {
        std::forward<F>(fn)();
    } catch (...) {
        engine::ReportUnhandledError(std::current_exception());
    }
}

// Adds `handler` to an authored button; a missing button is an authoring error.
template <class F>
void Wire(const engine::Ref<engine::Button>& button, const char* what, F handler) {
    if (!button) throw engine::NullReferenceError(std::string(what) + " is not set");
    button->AddListener([handler = std::move(handler)]() mutable { ReportEscapes(handler); });
}

inline void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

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
