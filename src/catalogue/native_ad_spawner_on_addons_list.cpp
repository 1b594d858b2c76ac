#include "catalogue/native_ad_spawner_on_addons_list.h"

#include <unordered_set>

#include "common/injected.h"
#include "engine/container.h"
#include "engine/type_registry.h"

namespace app {

void NativeAdSpawnerOnAddonsList::Describe(
    engine::TypeDescription<NativeAdSpawnerOnAddonsList>& d) {
    d.Field("nativeAdTemplate", &NativeAdSpawnerOnAddonsList::_nativeAdTemplate);
}

void NativeAdSpawnerOnAddonsList::Inject(engine::Container& container) {
    _container = &container;
}

void NativeAdSpawnerOnAddonsList::SetAdPositionsInList(int addonsCount) {
    for (std::int32_t p = 1; p <= addonsCount; p += AD_INTERVAL) {
        _adPositionsInList.push_back(p);
        _adPositions.insert(p);
    }
}

void NativeAdSpawnerOnAddonsList::AddAdToList(int addonsLoaded) {
    if (!_adPositions.count(addonsLoaded)) return;
    // Through the container: the view's own labels (its test badge) are localized texts.
    engine::SceneObject& view = Injected(_container, "NativeAdSpawnerOnAddonsList")
                                    .Instantiate(_nativeAdTemplate, &Object());
    _adViews.emplace_back(view);
}

void NativeAdSpawnerOnAddonsList::PlaceAmongShownRows(const std::vector<engine::SceneObject*>& rows,
                                                      const std::vector<bool>& shown) {
    std::vector<engine::SceneObject*> order;
    order.reserve(Object().ChildCount());
    std::size_t nextAd = 0;
    std::int32_t shownCount = 0;
    std::vector<engine::SceneObject*> views;
    views.reserve(_adViews.size());
    for (const auto& view : _adViews) {
        if (auto* v = view.Get(); v && v->Parent() == &Object()) views.push_back(v);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        order.push_back(rows[i]);
        if (i >= shown.size() || !shown[i]) continue;
        ++shownCount;
        if (nextAd < views.size() && _adPositions.count(shownCount)) {
            engine::SceneObject* view = views[nextAd++];
            if (!view->ActiveSelf()) view->SetActive(true);
            order.push_back(view);
        }
    }
    for (; nextAd < views.size(); ++nextAd) {
        if (views[nextAd]->ActiveSelf()) views[nextAd]->SetActive(false);
        order.push_back(views[nextAd]);
    }
    // Anything else under the list keeps its place at the end.
    if (order.size() < Object().ChildCount()) {
        std::unordered_set<const engine::SceneObject*> placed(order.begin(), order.end());
        for (const auto& child : Object().Children()) {
            if (!placed.count(child.get())) order.push_back(child.get());
        }
    }
    Object().SetChildOrder(order);
}

}  // namespace app
