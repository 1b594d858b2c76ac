// The list's ad places with the shipped native ad view: each fills from the native unit,
// newest place first, and the pop-ups that cover the list carry covering boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/admob/native_ad_controller.h"
#include "ads/admob/native_components_container.h"
#include "catalogue/addon_list_loader.h"
#include "catalogue_fixture.h"
#include "engine/physics.h"
#include "engine/ui/graphic.h"
#include "support/fakes/fake_native_ads.h"

namespace app::testing {
namespace {

// Child order under this object matters to the tests below: they take its first child as a row to
// tap, and its first and last ad places as the two ends of the filling order.
constexpr const char* kContent = "Safe/List/Viewport/Content";

// The network is declared before the controller because members are built in declaration order and
// the controller's constructor is handed the network. Swapping the two declarations would pass it
// an object that is not built yet.
class NativeAdPlacesTest : public CatalogueTest {
  protected:
    NativeAdPlacesTest() : network(Eng().Dispatcher()), controller("native-id", network) {}

    AddonListLoader& Loader() { return Get<AddonListLoader>(kContent); }
    // Looks at the direct children in their order and skips those without an ad view, so front()
    // is the first ad place in the list and back() the last.
    std::vector<NativeComponentsContainer*> Views() {
        std::vector<NativeComponentsContainer*> views;
        for (const auto& child : At(kContent).Children()) {
            if (auto* v = child->GetComponent<NativeComponentsContainer>()) views.push_back(v);
        }
        return views;
    }
    // Answers every load on its way with a full ad named after its number.
    void AnswerLoads() {
        // The count of answered loaders is kept between calls, so a loader is answered once
        // however often this runs. The size is read again on each pass, so a loader added while an
        // answer is being raised is answered in the same call.
        for (std::size_t i = answered; i < network.Loaders().size(); ++i, ++answered) {
            network.Loaders()[i]->RaiseLoaded(
                fakes::FakeNativeAd::Full("Ad " + std::to_string(i + 1)));
        }
    }

    fakes::FakeNativeAdNetwork network;
    NativeAdController controller;
    std::size_t answered = 0;
};

TEST_F(NativeAdPlacesTest, EveryAdPlaceOfTheShippedListFillsLastPlaceFirst) {
    Opener().Open(Page::Addons);
    Loader().SetAddonsData(MakeCatalogue(10));
    Frames(6);
    const auto views = Views();
    ASSERT_EQ(views.size(), 4u);
    for (auto* v : views) {
        EXPECT_FALSE(v->IsFilled());
        EXPECT_EQ(v->Object().GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f)
            << "the shipped view waits transparent in its place";
    }
    controller.LoadAd();
    // A place may ask for its ad only after the one before it has been answered, so answers and
    // frames take turns. Eight rounds bound the wait: a chain that stalls fails the checks below
    // instead of hanging.
    for (int i = 0; i < 8 && answered < 4; ++i) {
        AnswerLoads();
        Frames(1);
    }
    for (auto* v : views) EXPECT_TRUE(v->IsFilled());
    auto headline = [](NativeComponentsContainer* v) {
        return v->Object().Find("Headline")->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(headline(views.back()), "Ad 1") << "the place registered last gets the first ad";
    EXPECT_EQ(headline(views.front()), "Ad 4");
    EXPECT_EQ(views.front()->Object().GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NativeAdPlacesTest, ThePopUpOverTheListCarriesACoveringBox) {
    Opener().Open(Page::Addons);
    Frames(6);
    Tap(*At(kContent).Children().front());  // row 1
    Frames(2);
    auto* dim = Maybe("PopUps/ChoosenAddonPopUp/Dim");
    ASSERT_NE(dim, nullptr);
    // The mask holds one bit per layer: for layer 5 it is shifted right by five and its lowest bit
    // is tested.
    EXPECT_TRUE((network.NativeDisablerLayer() >> dim->Layer()) & 1u) << "on a covering layer";
    auto* box = dim->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const auto size = dim->GetComponent<engine::RectTransform>()->RectSize();
    // The conversion keeps x and y of the box, since a rectangle has no depth to compare.
    EXPECT_EQ(glm::vec2(box->size), size) << "the size of its rectangle";
}

// Every pop-up that can cover the list carries a covering box on a layer of the shipped
// NativeDisablerLayer, sized by the fitter.
TEST(CoveringBoxes, ThePopUpsOverTheListCarryThemOnTheShippedLayer) {
    auto read = [](const std::string& file) {
        std::ifstream in(std::string(ADDON_SOURCE_ASSETS) + "/" + file);
        return nlohmann::json::parse(in);
    };
    const auto mask = read("data/ads/admob.json")["NativeDisablerLayer"].get<std::uint32_t>();
    const std::pair<const char*, const char*> covers[] = {
        {"templates/catalogue/choosen_addon_popup.json", "Dim"},
        {"templates/popups/exit.json", "Dim"},
        {"templates/ads/consent_form.json", ""},
    };
    // An empty child name means that the template's root carries the box itself, so the root's
    // copy is checked as it is. Otherwise the direct child of that name takes its place.
    for (const auto& [file, child] : covers) {
        const auto root = read(file);
        nlohmann::json object = root;
        if (*child) {
            for (const auto& c : root["children"]) {
                if (c["name"] == child) object = c;
            }
        }
        // Stops here when there is no layer, because reading an int from an absent value on the
        // next line would throw instead of naming the file.
        ASSERT_TRUE(object.contains("layer")) << file;
        EXPECT_TRUE((mask >> object["layer"].get<int>()) & 1u) << file;
        std::vector<std::string> types;
        for (const auto& c : object["components"]) types.push_back(c["type"]);
        EXPECT_NE(std::find(types.begin(), types.end(), "BoxCollider"), types.end()) << file;
        EXPECT_NE(std::find(types.begin(), types.end(), "BoxColliderSizeFitterToTransformSize"),
                  types.end())
            << file;
    }
}

}  // namespace
}  // namespace app::testing
