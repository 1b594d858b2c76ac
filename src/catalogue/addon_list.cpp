/*
 * Builds the catalogue list and carries a tap on a row through to the info page. The loader
 * creates the rows in catalogue order and lets the spawner on the same object put ad views between
 * them. A tapped row stores its entry as the current add-on and then calls back the loader, which
 * opens one pop-up. The pop-up takes the entry from that shared place, not from the row, so the
 * entry has to be stored first.
 */
#include "catalogue/addon_list.h"

#include "ads/ads_controller.h"
#include "catalogue/catalogue_helpers.h"
#include "engine/errors.h"

namespace app {

using catalogue_detail::Wire;

// ---- NativeAdSpawnerOnAddonsList ----

void NativeAdSpawnerOnAddonsList::SetAdPositionsInList(int addonsCount) {
    // With 8 add-ons this yields 1, 4 and 7; with none the loop does not run and no ad is placed.
    // Vector and set get the same values, the vector in ascending order.
    for (std::int32_t p = 1; p <= addonsCount; p += AD_INTERVAL) {
        _adPositionsInList.push_back(p);
        _adPositions.insert(p);
    }
}

void NativeAdSpawnerOnAddonsList::AddAdToList(int addonsLoaded) {
    // The numbers are 1-based like the stored positions, so row 1 is followed by an ad and rows 2
    // and 3 are not.
    if (!_adPositions.count(addonsLoaded)) return;
    // Plain creation: the ad view fills itself and needs nothing injected.
    engine::Instantiate(GetScene(), _nativeAdTemplate, &Object());
}

// ---- AddonDataView ----

void AddonDataView::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void AddonDataView::Initalize(std::shared_ptr<const AddonData> addonData,
                              std::function<void()> onClick) {
    // Checked before the row is touched, since both the lines below and the tap handler
    // dereference the entry.
    if (!addonData) throw engine::NullReferenceError("AddonDataView: no catalogue entry");
    SetLocalizedAddonName(addonData->Key);
    _addonIcon.Checked().SetSprite(addonData->Icon);
    Wire(_openAddonInfoButton, "AddonDataView.openAddonInfoButton",
         [addonData, onClick = std::move(onClick)] {
             // Stored before the callback runs, because the pop-up it opens reads the current
             // add-on while it is being created. The captured pointer keeps the entry alive as
             // long as the handler exists.
             CurrentAddonContainer::SetCurrentAddon(addonData);
             if (onClick) onClick();
         });
}

void AddonDataView::SetLocalizedAddonName(const std::string& addonKey) {
    _addonNameText.Checked().SetText(
        catalogue_detail::LocalizedName(Injected(_localization, "AddonDataView"), addonKey));
}

// ---- AddonListLoader ----

void AddonListLoader::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
}

void AddonListLoader::OnCreate() {
    // The spawner must sit on the same object as the loader; if it is missing, that surfaces in
    // Load through Checked.
    _nativeSpawner =
        engine::Ref<NativeAdSpawnerOnAddonsList>(GetComponent<NativeAdSpawnerOnAddonsList>());
}

void AddonListLoader::OnFirstFrame() {
    Load();
}

void AddonListLoader::Load() {
    if (!_addonsData) throw engine::NullReferenceError("AddonListLoader.addonsData is not set");
    NativeAdSpawnerOnAddonsList& spawner = _nativeSpawner.Checked();
    engine::Container& container = Injected(_diContainer, "AddonListLoader");
    // A second owner for the length of the loop, so replacing _addonsData meanwhile cannot free
    // the list.
    const std::shared_ptr<const AddonDataList> list = _addonsData;
    const int count = static_cast<int>(list->Addons.size());

    // Has to precede the loop, as AddAdToList looks up the positions filled here.
    spawner.SetAdPositionsInList(count);
    int addonsLoaded = 1;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& row = container.Instantiate(_addonViewTemplate, &Object());
        auto* view = row.GetComponent<AddonDataView>();
        if (!view) {
            throw engine::NullReferenceError("The row template " + _addonViewTemplate.Path() +
                                             " has no AddonDataView on its root");
        }
        // The callback holds a Ref instead of a bare this, so a tap arriving after the loader is
        // gone does nothing.
        view->Initalize(AddonDataList::Entry(list, static_cast<std::size_t>(i)),
                        [self = engine::Ref<AddonListLoader>(this)] {
                            if (auto* loader = self.Get()) loader->ShowChoosenAddonPopUp();
                        });
        spawner.AddAdToList(addonsLoaded);
        ++addonsLoaded;
    }
}

void AddonListLoader::ShowChoosenAddonPopUp() {
    // A pop-up on its way out (confirmed or closed) counts as gone.
    if (auto* popUp = _instantiatedPopUp.Get(); popUp && popUp->IsLive()) return;
    engine::SceneObject& popUp = Injected(_diContainer, "AddonListLoader")
                                     .Instantiate(_choosenAddonPopUp, &_popUpParent.Checked());
    // Remembered so that the next tap finds this pop-up and does not stack a second one.
    _instantiatedPopUp = engine::Ref<engine::SceneObject>(popUp);
}

// ---- ChoosenAddonPopUpView ----

void ChoosenAddonPopUpView::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _localization = &container.Resolve<platform::Localization>();
}

void ChoosenAddonPopUpView::OnCreate() {
    Wire(_confirmChoosenAddonButton, "ChoosenAddonPopUpView.confirmChoosenAddonButton",
         [this] { OpenAddonMoreInfoPage(); });
    // Comes after the wiring, so trouble with the text cannot leave the confirm button without its
    // handler.
    catalogue_detail::ReportEscapes([this] { SetChoosenAddonText(); });
}

void ChoosenAddonPopUpView::SetChoosenAddonText() {
    auto addon = catalogue_detail::RequireCurrentAddon("ChoosenAddonPopUpView");
    platform::Localization& localization = Injected(_localization, "ChoosenAddonPopUpView");
    _choosenAddonText.Checked().SetText(catalogue_detail::MessageWithAddonName(
        localization, ChoosenAddonPopUp, ChoosenAddon, *addon));
}

void ChoosenAddonPopUpView::OpenAddonMoreInfoPage() {
    catalogue_detail::ConfirmAndOpen(Object(), Injected(_pageOpener, "ChoosenAddonPopUpView"),
                                     Page::AddonInfo);
}

}  // namespace app
