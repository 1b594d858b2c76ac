#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../app/shell_fixture.h"
#include "ads/admob/box_collider_size_fitter_to_transform_size.h"
#include "ads/admob/native_ad_controller.h"
#include "ads/admob/native_components_container.h"
#include "engine/physics.h"
#include "support/fakes/fake_native_ads.h"

namespace app::testing {

// The shell with physics, the native unit on a fake network and a list canvas (sorting order
// 0) to put native ad views in. Views come from templates/native.json: every element, each
// with its box collider, laid out at fixed places from the view's top-left corner.
class NativeAdsTest : public ShellTest {
  protected:
    NativeAdsTest();
    ~NativeAdsTest() override;

    // Writes templates/<name>.json: the view with `option` and the elements not in `without`
    // ("Logo", "Headline", "Icon", "Cta", "Image", "Body", "Advertiser").
    void WriteView(const std::string& name, const std::string& option = "SetVisibility",
                   const std::vector<std::string>& without = {});
    // A view created plainly under the list (not yet past its first frame).
    NativeComponentsContainer& NewView(const std::string& name = "native");
    // The unit, made with `adId` (made on first use with "native-id").
    NativeAdController& Controller(const std::string& adId = "native-id");
    void RecreateController(const std::string& adId);
    // One frame of 1/60 s (the dispatcher runs in it).
    void Step() { run->Step(1.0 / 60); }
    // A root canvas with `order`, stretched over the screen.
    engine::SceneObject& NewCanvas(const std::string& name, int order);
    // A covering panel under `parent`: an interface element with a box collider of its
    // rectangle (screen units) on `layer`.
    engine::SceneObject& NewPanel(engine::SceneObject& parent, glm::vec2 position, glm::vec2 size,
                                  int layer = 5);
    engine::SceneObject& Element(NativeComponentsContainer& view, const std::string& name) {
        return *view.Object().Find(name);
    }
    engine::BoxCollider& HitArea(NativeComponentsContainer& view, const std::string& name) {
        return *Element(view, name).GetComponent<engine::BoxCollider>();
    }

    engine::PhysicsWorld* physics = nullptr;
    std::unique_ptr<fakes::FakeNativeAdNetwork> network;
    std::unique_ptr<NativeAdController> controller;
    engine::SceneObject* list = nullptr;
};

}  // namespace app::testing
