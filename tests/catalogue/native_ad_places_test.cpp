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
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_field.h"
#include "platform/ads/desktop_native_ad.h"
#include "platform/ads/native_ad_inventory.h"
#include "support/fakes/fake_native_ads.h"

namespace app::testing {
namespace {

constexpr const char* kPlacesContent = "Safe/List/Viewport/Content";

class NativeAdPlacesTest : public CatalogueTest {
  protected:
    NativeAdPlacesTest() : network(Eng().Dispatcher()), controller("native-id", network) {
        AddonListLoader::ResetScrollPositionForTests();
    }
    // The list remembers where it was scrolled to, across pages and fixtures.
    ~NativeAdPlacesTest() override { AddonListLoader::ResetScrollPositionForTests(); }

    AddonListLoader& Loader() { return Get<AddonListLoader>(kPlacesContent); }
    std::vector<NativeComponentsContainer*> Views() {
        std::vector<NativeComponentsContainer*> views;
        for (const auto& child : At(kPlacesContent).Children()) {
            if (auto* v = child->GetComponent<NativeComponentsContainer>()) views.push_back(v);
        }
        return views;
    }
    // Answers every load on its way with a full ad named after its number.
    void AnswerLoads() {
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
            << "the shipped view waits transparent";
        EXPECT_EQ(v->Object().GetComponent<engine::RectTransform>()->SizeDelta().y, 0.0f)
            << "and takes no room";
        EXPECT_TRUE(v->Object().ActiveSelf()) << "the place counts as placed";
        EXPECT_TRUE(v->Object().GetComponent<engine::LayoutElement>()->Stowed())
            << "stowed: the list walks only its rows";
    }
    controller.LoadAd();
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
    EXPECT_TRUE(views.front()->Object().ActiveSelf());
    EXPECT_FALSE(views.front()->Object().GetComponent<engine::LayoutElement>()->Stowed());
    EXPECT_TRUE(errors.empty());
}

// A filter that leaves room for one ad place: the ads that then fill every place open only
// that one; the places the filter does not use stay switched off.
TEST_F(NativeAdPlacesTest, AdsArrivingWhileFilteredOpenOnlyThePlaceTheFilterUses) {
    Opener().Open(Page::Addons);
    Loader().SetAddonsData(MakeCatalogue(10));
    Frames(6);
    Get<engine::TextField>("Safe/Search").SetValue("entry 1");  // rows 1 and 10
    Frames(2);
    const auto places = [&] {
        std::vector<std::string> out;
        for (const auto& child : At(kPlacesContent).Children()) {
            if (!child->ActiveSelf()) continue;
            out.push_back(child->GetComponent<NativeComponentsContainer>() ? "A" : "R");
        }
        return out;
    };
    const std::vector<std::string> filtered{"R", "A", "R"};
    ASSERT_EQ(places(), filtered);
    controller.LoadAd();
    for (int i = 0; i < 8 && answered < 4; ++i) {
        AnswerLoads();
        Frames(1);
    }
    for (auto* v : Views()) EXPECT_TRUE(v->IsFilled());
    Frames(30);
    EXPECT_EQ(places(), filtered);
    int drawn = 0;
    for (auto* v : Views()) {
        const bool on = v->Object().ActiveInHierarchy();
        drawn += on;
        EXPECT_FALSE(v->Object().GetComponent<engine::LayoutElement>()->Stowed());
        if (on) {
            EXPECT_EQ(v->Object().GetComponent<engine::RectTransform>()->SizeDelta().y,
                      v->OpenHeight());
        }
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(errors.empty());
}

// The stand-in's creatives in the shipped view, in each language: the badge says what the
// other test ads say, and a creative without a call-to-action shows a worded one.
struct LanguageCase {
    const char* code;
    const char* name;
    const char* badge;
    const char* defaultCallToAction;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.code;
}

class StandInCreativesTest : public NativeAdPlacesTest,
                             public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(StandInCreativesTest, CarryTheTestLabelAndAWordedCallToAction) {
    const LanguageCase& lang = GetParam();
    LoadStrings(lang.code);
    localization.SetSelectedLocale({lang.code, lang.name});
    const auto inventory = platform::NativeAdInventory::LoadShipped(ADDON_SOURCE_ASSETS);
    const auto& creatives = inventory.creatives;
    Opener().Open(Page::Addons);
    Loader().SetAddonsData(MakeCatalogue(3 * static_cast<int>(creatives.size())));
    Frames(6);
    const auto views = Views();
    ASSERT_EQ(views.size(), creatives.size());
    controller.LoadAd();
    for (int i = 0; i < 20 && answered < creatives.size(); ++i) {
        for (; answered < network.Loaders().size() && answered < creatives.size(); ++answered) {
            network.Loaders()[answered]->RaiseLoaded(std::make_shared<platform::DesktopNativeAd>(
                "n", creatives[answered], lang.code, ADDON_SOURCE_ASSETS,
                std::weak_ptr<platform::NativeAdTracker>()));
        }
        Frames(1);
    }
    ASSERT_EQ(answered, creatives.size());
    auto text = [](NativeComponentsContainer* v, const char* path) {
        return v->Object().Find(path)->GetComponent<engine::Text>()->GetText();
    };
    int withoutOwn = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        // The place registered last gets the first ad.
        NativeComponentsContainer* view = views[views.size() - 1 - i];
        const auto& own = creatives[i].TextsFor(lang.code);
        ASSERT_TRUE(view->IsFilled()) << creatives[i].id;
        EXPECT_EQ(text(view, "Headline"), own.headline);
        EXPECT_EQ(text(view, "Badge/Label"), lang.badge) << creatives[i].id;
        EXPECT_EQ(text(view, "CallToAction"),
                  own.callToAction.empty() ? lang.defaultCallToAction : own.callToAction)
            << creatives[i].id;
        withoutOwn += own.callToAction.empty();
    }
    EXPECT_GE(withoutOwn, 1) << "the shipped inventory shows the default somewhere";
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, StandInCreativesTest,
                         ::testing::Values(LanguageCase{"en", "English", "Test ad", "Learn more"},
                                           LanguageCase{"ru", "Русский", "Тестовая реклама",
                                                        "Подробнее"}),
                         [](const auto& info) { return std::string(info.param.code); });

// The rows of the list, top to bottom, as screen rectangles (pixels from the top).
std::vector<std::pair<engine::SceneObject*, engine::RectF>> Rows(engine::SceneObject& content) {
    std::vector<std::pair<engine::SceneObject*, engine::RectF>> rows;
    for (const auto& child : content.Children()) {
        if (child->GetComponent<NativeComponentsContainer>()) continue;
        rows.emplace_back(child.get(), child->GetComponent<engine::RectTransform>()->ScreenRect());
    }
    return rows;
}

TEST_F(NativeAdPlacesTest, AnAdPlaceWithoutAnAdTakesNoRoomAndOneInViewGrowsIntoPlace) {
    Opener().Open(Page::Addons);
    Loader().SetAddonsData(MakeCatalogue(10));
    Frames(6);
    auto rows = Rows(At(kPlacesContent));
    ASSERT_EQ(rows.size(), 10u);
    // Rows 2 and 3 have no place between them: every other pair is as close.
    const float gap = rows[2].second.y - (rows[1].second.y + rows[1].second.h);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_NEAR(rows[i + 1].second.y - (rows[i].second.y + rows[i].second.h), gap, 0.5f)
            << "after row " << i + 1;
    }
    // The place after the first row is in view: its ad makes it grow, not jump.
    auto* first = Views().front();
    auto* rect = first->Object().GetComponent<engine::RectTransform>();
    controller.LoadAd();
    for (int i = 0; i < 8 && !first->IsFilled(); ++i) {
        AnswerLoads();
        Frames(1, 1.0 / 60);
    }
    ASSERT_TRUE(first->IsFilled());
    Frames(1, 1.0 / 60);
    EXPECT_GT(rect->SizeDelta().y, 0.0f);
    EXPECT_LT(rect->SizeDelta().y, first->OpenHeight() * 0.5f);
    Frames(30, 1.0 / 60);
    EXPECT_EQ(rect->SizeDelta().y, first->OpenHeight());
    rows = Rows(At(kPlacesContent));
    EXPECT_NEAR(rows[1].second.y - (rows[0].second.y + rows[0].second.h),
                2 * gap + first->OpenHeight() * (rows[0].second.h / 200.0f), 1.0f)
        << "row 2 lies below the opened place";
}

TEST_F(NativeAdPlacesTest, AdsArrivingWhileScrolledToTheMiddleMoveNoRowUnderTheFinger) {
    Opener().Open(Page::Addons);
    Loader().SetAddonsData(MakeCatalogue(30));
    Frames(6);
    auto& scroll = Get<engine::ScrollRect>("Safe/List");
    const float contentHeight =
        At(kPlacesContent).GetComponent<engine::RectTransform>()->RectSize().y;
    const float viewHeight = scroll.Viewport()->RectSize().y;
    scroll.SetContentPosition({0.0f, (contentHeight - viewHeight) / 2});
    Frames(3);
    // The finger on the first row shown whole, a little below the view's top, with no ad
    // place between the view's top and it (one there would grow into place in view, as it
    // should): the list is scrolled on past such a place first.
    const engine::RectF view = scroll.Viewport()->ScreenRect();
    engine::SceneObject* held = nullptr;
    engine::RectF was{};
    for (int attempt = 0; attempt < 2 && !held; ++attempt) {
        // A collapsed place is not laid out: it would open just below the row before it.
        float placeInView = -1;
        float rowBottom = -1e9f;
        for (const auto& child : At(kPlacesContent).Children()) {
            if (!child->ActiveInHierarchy()) continue;
            if (child->GetComponent<NativeComponentsContainer>()) {
                if (rowBottom >= view.y) {
                    placeInView = rowBottom;
                    break;
                }
                continue;
            }
            const engine::RectF r = child->GetComponent<engine::RectTransform>()->ScreenRect();
            rowBottom = r.y + r.h;
            if (r.y < view.y) continue;
            held = child.get();
            was = r;
            break;
        }
        if (held) break;
        ASSERT_GE(placeInView, view.y);
        // Far enough that the drag below (45 pixels down) keeps it above the view.
        scroll.SetContentPosition(scroll.ContentPosition() +
                                  glm::vec2(0.0f, placeInView - view.y + 100.0f));
        Frames(3);
    }
    ASSERT_NE(held, nullptr);
    glm::vec2 finger{was.x + was.w / 2, was.y + was.h / 2};
    run->driver.Press(finger);
    run->Step(1.0 / 60);
    for (int i = 0; i < 3; ++i) {
        finger.y += 15;
        run->driver.MoveTo(finger);
        run->Step(1.0 / 60);
    }
    ASSERT_TRUE(scroll.IsDragging());
    const float before = held->GetComponent<engine::RectTransform>()->ScreenRect().y;
    const float contentBefore = scroll.ContentPosition().y;

    controller.LoadAd();
    for (int i = 0; i < 30; ++i) {
        AnswerLoads();
        run->Step(1.0 / 60);
    }
    int filled = 0;
    for (auto* v : Views()) filled += v->IsFilled();
    ASSERT_GE(filled, 3);
    EXPECT_NEAR(held->GetComponent<engine::RectTransform>()->ScreenRect().y, before, 0.5f)
        << "the held row stays under the finger";
    EXPECT_GT(scroll.ContentPosition().y, contentBefore) << "places above it took their room";
    // The drag goes on from where the row is.
    finger.y += 40;
    run->driver.MoveTo(finger);
    run->Step(1.0 / 60);
    EXPECT_NEAR(held->GetComponent<engine::RectTransform>()->ScreenRect().y, before + 40, 0.5f);
    run->driver.Release(finger);
    run->Step(1.0 / 60);
}

TEST_F(NativeAdPlacesTest, ThePopUpOverTheListCarriesACoveringBox) {
    Opener().Open(Page::Addons);
    Frames(6);
    Tap(*At(kPlacesContent).Children().front());  // row 1
    Frames(2);
    auto* dim = Maybe("PopUps/ChoosenAddonPopUp/Dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE((network.NativeDisablerLayer() >> dim->Layer()) & 1u) << "on a covering layer";
    auto* box = dim->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const auto size = dim->GetComponent<engine::RectTransform>()->RectSize();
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
        {"templates/ads/full_screen_ad.json", ""},
        {"templates/scene.json", "AdBlocker"},
        {"templates/popups/language.json", "Dim"},
        {"templates/popups/connection_help.json", "Dim"},
        {"templates/catalogue/continue_to_install_popup.json", "Dim"},
    };
    for (const auto& [file, child] : covers) {
        const auto root = read(file);
        nlohmann::json object = root;
        if (*child) {
            for (const auto& c : root["children"]) {
                if (c.value("name", "") == child) object = c;
            }
        }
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
