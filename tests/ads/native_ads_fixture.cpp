/*
 * Builds the scene that the native ad tests share: physics, a fake network, a list canvas and view
 * templates written as JSON at run time. A test writes a template if it needs a special one, then
 * creates views under the list, and the controller is made on first demand. Positions are given
 * from the top left with y growing downwards and are negated for the engine's rectangles.
 */
#include "native_ads_fixture.h"

#include <algorithm>

#include "engine/container.h"
#include "engine/ui/ui.h"

namespace app::testing {

namespace {

std::string ElementJson(const std::string& name, const std::string& graphic, int x, int y, int w,
                        int h) {
    // The anchors and pivot are the parent's top-left corner, where down is negative: the body at
    // y 120 gets an anchored y of -120.
    return R"({"name": ")" + name + R"(", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(-y) + R"(], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(]},
        "components": [{"type": ")" +
           graphic + R"("}, {"type": "BoxCollider"}]})";
}

}  // namespace

NativeAdsTest::NativeAdsTest() {
    physics = &engine::InstallPhysics(Eng());
    network = std::make_unique<fakes::FakeNativeAdNetwork>(Eng().Dispatcher());
    WriteView("native");
    Write("templates/list.json", R"({"name": "ListCanvas", "rect": {},
        "components": [{"type": "Canvas", "sortingOrder": 0}],
        "children": [{"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                      "sizeDelta": [0, 0]}}]})");
    // The template must be written before it is created. The pointer belongs to the scene and is
    // valid only while the object lives.
    list = Create("list.json").Find("List");
}

NativeAdsTest::~NativeAdsTest() {
    // Views go with the scene; the unit they point at goes first only after them.
    run->eng.Shutdown();
    controller.reset();
}

void NativeAdsTest::WriteView(const std::string& name, const std::string& option,
                              const std::vector<std::string>& without) {
    struct E {
        const char* name;
        const char* field;
        const char* graphic;
        int x, y, w, h;
    };
    // The rectangles lie inside the view's 600 by 300 and do not overlap, so a tap can hit only
    // one. The body, for example, ends at 120 + 90 = 210 and the call to action starts at 220.
    const E elements[] = {
        {"Logo", "adChoicesLogo", "Image", 540, 0, 60, 60},
        {"Headline", "headlineText", "Text", 120, 0, 400, 60},
        {"Icon", "icon", "Image", 0, 0, 100, 100},
        {"Cta", "callToActionText", "Text", 400, 220, 200, 80},
        {"Image", "image", "Image", 0, 120, 380, 180},
        {"Body", "bodyText", "Text", 400, 120, 200, 90},
        {"Advertiser", "advertiserText", "Text", 120, 60, 400, 40},
    };
    std::string fields, children;
    for (const E& e : elements) {
        // A left-out element loses both its field and its child, so no field names an object that
        // is absent.
        if (std::find(without.begin(), without.end(), e.name) != without.end()) continue;
        // Each field brings its own leading comma because loadingOption always stands before it.
        // Children have nothing before them and need commas only in between.
        fields += std::string(R"(, ")") + e.field + R"(": ")" + e.name + R"(")";
        if (!children.empty()) children += ",\n";
        children += ElementJson(e.name, e.graphic, e.x, e.y, e.w, e.h);
    }
    Write("templates/" + name + ".json", R"({"name": "NativeAd",
        "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                 "anchoredPosition": [40, -100], "sizeDelta": [600, 300]},
        "components": [{"type": "Image"}, {"type": "CanvasGroup"},
                       {"type": "NativeComponentsContainer", "loadingOption": ")" +
                                             option + "\"" + fields + R"(}],
        "children": [)" + children + "]}");
}

NativeAdController& NativeAdsTest::Controller(const std::string& adId) {
    // The id counts only when the unit is made; later calls return the existing unit whatever id
    // they pass. Use RecreateController to change it.
    if (!controller) controller = std::make_unique<NativeAdController>(adId, *network);
    return *controller;
}

void NativeAdsTest::RecreateController(const std::string& adId) {
    // Destroys the old unit first; assigning directly would build the new one while the old one
    // still lives.
    controller.reset();
    controller = std::make_unique<NativeAdController>(adId, *network);
}

NativeComponentsContainer& NativeAdsTest::NewView(const std::string& name) {
    // Makes sure that a unit exists before the view is created, without replacing one that a test
    // made.
    Controller();
    auto& o = engine::Instantiate(Scene(), Template(name + ".json"), list);
    return *o.GetComponent<NativeComponentsContainer>();
}

engine::SceneObject& NativeAdsTest::NewCanvas(const std::string& name, int order) {
    auto& rt = engine::CreateUiObject(Scene(), name);
    rt.Object().AddComponent<engine::Canvas>().SetSortingOrder(order);
    return rt.Object();
}

engine::SceneObject& NativeAdsTest::NewPanel(engine::SceneObject& parent, glm::vec2 position,
                                             glm::vec2 size, int layer) {
    auto& rt = engine::CreateUiObject(Scene(), "Panel", &parent);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({position.x, -position.y});
    rt.SetSizeDelta(size);
    rt.Object().SetLayer(layer);
    rt.Object().AddComponent<engine::BoxCollider>();
    rt.Object().AddComponent<BoxColliderSizeFitterToTransformSize>();
    return rt.Object();
}

}  // namespace app::testing
