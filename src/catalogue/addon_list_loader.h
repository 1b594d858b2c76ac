#pragma once

#include <glm/glm.hpp>

#include "engine/task.h"
#include "engine/ui/scroll_rect.h"

#include <memory>

#include "catalogue/addon_data.h"
#include "catalogue/native_ad_spawner_on_addons_list.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class SiteCatalogueUpdater;

// Builds the rows from the catalogue on its first frame and opens the confirmation pop-up.
// With a catalogue site, its saved catalogue takes the packaged one's place.
// The list page is built anew on every visit; the scroll view around the rows comes back
// where the user left it (kept for the life of the process, nothing stored).
class AddonListLoader : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnFirstFrame() override;

    void Load();
    void ShowChoosenAddonPopUp();

    // The pop-up created last, while it lives.
    engine::SceneObject* InstantiatedPopUp() const { return _instantiatedPopUp.Get(); }
    // For composition in code (benchmarks, tests): the catalogue to build from.
    void SetAddonsData(std::shared_ptr<AddonDataList> addonsData) {
        _addonsData = std::move(addonsData);
    }

    // Where the list was last scrolled to (the content's position in its scroll view).
    static glm::vec2 SavedScrollPosition() { return s_scrollPosition; }
    static void ResetScrollPositionForTests() { s_scrollPosition = glm::vec2(0.0f); }

    static void Describe(engine::TypeDescription<AddonListLoader>& d);

  private:
    engine::TemplateRef _addonViewTemplate;
    std::shared_ptr<AddonDataList> _addonsData;
    engine::TemplateRef _choosenAddonPopUp;
    engine::Ref<engine::SceneObject> _popUpParent;

    engine::Container* _diContainer = nullptr;
    SiteCatalogueUpdater* _siteCatalogue = nullptr;
    engine::Ref<NativeAdSpawnerOnAddonsList> _nativeSpawner;
    engine::Ref<engine::SceneObject> _instantiatedPopUp;

    void KeepScrollPosition();
    engine::Task<void> RestoreScrollPosition(engine::Ref<engine::ScrollRect> scroll);
    static glm::vec2 s_scrollPosition;
};

}  // namespace app
