#pragma once

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Decides after which rows of the list a native ad view goes, and creates it.
class NativeAdSpawnerOnAddonsList : public engine::Component {
  public:
    static constexpr std::int32_t AD_INTERVAL = 3;

    void Inject(engine::Container& container) override;

    // Appends 1, 4, 7, ... up to `addonsCount`; the list is filled once per page.
    void SetAdPositionsInList(int addonsCount);
    // Called after each row with its 1-based number; places an ad view after ad positions.
    void AddAdToList(int addonsLoaded);

    const std::vector<std::int32_t>& AdPositionsInList() const { return _adPositionsInList; }
    // Moves the ad places among the rows that are shown: one after the shown rows at the ad
    // positions (1, 4, 7, ...), none elsewhere, so a filtered list never has two side by side
    // or one at the top. Rows hidden by the filter stay where they are; unused places are
    // switched off. `rows` are the list's rows in order, `shown` one flag each.
    void PlaceAmongShownRows(const std::vector<engine::SceneObject*>& rows,
                             const std::vector<bool>& shown);
    // The ad places made so far, in list order as first built.
    const std::vector<engine::Ref<engine::SceneObject>>& AdViews() const { return _adViews; }
    // Another view for the ad places (benchmarks compare views).
    void SetNativeAdTemplate(engine::TemplateRef adTemplate) {
        _nativeAdTemplate = std::move(adTemplate);
    }

    static void Describe(engine::TypeDescription<NativeAdSpawnerOnAddonsList>& d);

  private:
    engine::TemplateRef _nativeAdTemplate;
    engine::Container* _container = nullptr;
    std::vector<std::int32_t> _adPositionsInList;
    // The same positions, for a lookup per row that does not grow with the list.
    std::unordered_set<std::int32_t> _adPositions;
    std::vector<engine::Ref<engine::SceneObject>> _adViews;
};

}  // namespace app
