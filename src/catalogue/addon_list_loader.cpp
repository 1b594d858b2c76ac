#include "catalogue/addon_list_loader.h"

#include "engine/engine.h"
#include "engine/type_registry.h"

#include "catalogue/addon_data_view.h"
#include "catalogue/site_catalogue_updater.h"
#include "common/injected.h"
#include "engine/container.h"
#include "engine/errors.h"

namespace app {

void AddonListLoader::Describe(engine::TypeDescription<AddonListLoader>& d) {
    d.Field("addonViewTemplate", &AddonListLoader::_addonViewTemplate)
        .Field("addonsData", &AddonListLoader::_addonsData)
        .Field("choosenAddonPopUp", &AddonListLoader::_choosenAddonPopUp)
        .Field("popUpParent", &AddonListLoader::_popUpParent);
}

void AddonListLoader::Inject(engine::Container& container) {
    _diContainer = &container.Resolve<engine::Container>();
    _siteCatalogue = container.TryResolve<SiteCatalogueUpdater>();
}

void AddonListLoader::OnCreate() {
    _nativeSpawner =
        engine::Ref<NativeAdSpawnerOnAddonsList>(GetComponent<NativeAdSpawnerOnAddonsList>());
}

// Zero doubles as "nothing to restore", which is also where an untouched list stands.
glm::vec2 AddonListLoader::s_scrollPosition{0.0f};

void AddonListLoader::OnFirstFrame() {
    Load();
    KeepScrollPosition();
}

void AddonListLoader::KeepScrollPosition() {
    engine::ScrollRect* scroll = nullptr;
    // Climbs from the parent and stops at the nearest scroll view; one on this object itself is
    // not considered. Without one, no position is recorded or restored.
    for (engine::SceneObject* o = Object().Parent(); o && !scroll; o = o->Parent()) {
        scroll = o->GetComponent<engine::ScrollRect>();
    }
    if (!scroll) return;
    // Captures nothing and writes only the static, so the listener does not depend on this
    // loader's lifetime.
    scroll->AddListener([](glm::vec2 position) { s_scrollPosition = position; });
    if (s_scrollPosition != glm::vec2(0.0f)) {
        RestoreScrollPosition(engine::Ref<engine::ScrollRect>(scroll)).Forget();
    }
}

// The Ref is taken by value and so lives in the coroutine until it resumes. After the wait only it
// and the static are used, never a member of the loader, which may be gone by then.
engine::Task<void> AddonListLoader::RestoreScrollPosition(engine::Ref<engine::ScrollRect> scroll) {
    // After the layout has sized the rows just built, or the view would spring back.
    co_await engine::NextFrame();
    if (auto* view = scroll.Get()) view->SetContentPosition(s_scrollPosition);
}

void AddonListLoader::Load() {
    if (!_addonsData) throw engine::NullReferenceError("AddonListLoader.addonsData is not set");
    NativeAdSpawnerOnAddonsList& spawner = _nativeSpawner.Checked();
    engine::Container& container = Injected(_diContainer, "AddonListLoader");
    std::shared_ptr<const AddonDataList> list = _addonsData;
    if (_siteCatalogue) {
        if (auto site = _siteCatalogue->CatalogueToShow()) list = std::move(site);
    }
    const int count = static_cast<int>(list->Addons.size());

    spawner.SetAdPositionsInList(count);
    int addonsLoaded = 1;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& row = container.Instantiate(_addonViewTemplate, &Object());
        auto* view = row.GetComponent<AddonDataView>();
        if (!view) {
            throw engine::NullReferenceError("The row template " + _addonViewTemplate.Path() +
                                             " has no AddonDataView on its root");
        }
        view->Initalize(AddonDataList::Entry(list, static_cast<std::size_t>(i)),
                        [self = engine::Ref<AddonListLoader>(this)] {
                            if (auto* loader = self.Get()) loader->ShowChoosenAddonPopUp();
                        });
        spawner.AddAdToList(addonsLoaded);
        ++addonsLoaded;
    }
}

// Two quick taps therefore give one pop-up; after it closes, the next tap creates a new one.
void AddonListLoader::ShowChoosenAddonPopUp() {
    // A pop-up on its way out (confirmed or closed) counts as gone.
    if (auto* popUp = _instantiatedPopUp.Get(); popUp && popUp->IsLive()) return;
    engine::SceneObject& popUp = Injected(_diContainer, "AddonListLoader")
                                     .Instantiate(_choosenAddonPopUp, &_popUpParent.Checked());
    _instantiatedPopUp = engine::Ref<engine::SceneObject>(popUp);
}

}  // namespace app
