// The click-area guard: covering hit boxes switch the covered elements' hit areas off while
// they overlap, and the stand-in network counts impressions and clicks through those areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/ui.h"
#include "native_ads_fixture.h"
#include "platform/ads/desktop_ad_screen.h"
#include "platform/ads/desktop_native_ad.h"
#include "platform/ads/native_ad_tracker.h"

namespace app::testing {
namespace {

using fakes::FakeNativeAd;

class ClickGuardTest : public NativeAdsTest {
  protected:
    // A filled view at the list's top left: elements at (40 + x, 100 + y) in canvas units.
    NativeComponentsContainer& FilledView(std::shared_ptr<platform::NativeAd> ad = nullptr) {
        auto& view = NewView();
        // Lets the view pass its first frame, so it is already waiting when the ad arrives.
        Step();
        Controller().LoadAd();
        network->LastLoader()->RaiseLoaded(ad ? ad : FakeNativeAd::Full());
        Frames(2, 1.0 / 60);
        return view;
    }
    // A panel over the view's image and body elements (canvas units from the top left).
    glm::vec2 overImage{60, 240}, overImageSize{600, 120};
    void Settle() { Frames(2, 1.0 / 60); }
    bool On(NativeComponentsContainer& view, const std::string& name) {
        return HitArea(view, name).Enabled();
    }
};

TEST_F(ClickGuardTest, ACoveringPanelSwitchesTheCoveredHitAreasOffUntilItsEndReport) {
    auto& view = FilledView();
    EXPECT_TRUE(On(view, "Image"));
    // The panel spans x 60 to 660 and y 240 to 360. The image (x 40 to 420, y 220 to 400) and the
    // body (x 440 to 640, y 220 to 310) lie partly under it, while the headline ends at y 160 and
    // the icon at 200.
    auto& panel = NewPanel(*list, overImage, overImageSize);
    Settle();
    EXPECT_FALSE(On(view, "Image"));
    EXPECT_FALSE(On(view, "Body"));
    EXPECT_TRUE(On(view, "Headline")) << "not covered";
    EXPECT_TRUE(On(view, "Icon"));
    Scene().Destroy(panel);
    Settle();
    EXPECT_TRUE(On(view, "Image"));
    EXPECT_TRUE(On(view, "Body"));
}

TEST_F(ClickGuardTest, TwoPanelsOverOneElementMustBothLeave) {
    auto& view = FilledView();
    auto& a = NewPanel(*list, overImage, overImageSize);
    // Spans x 0 to 300 and y 200 to 400, so it overlaps the image, which the first panel covers
    // too.
    auto& b = NewPanel(*list, {0, 200}, {300, 200});
    Settle();
    auto& guard = *view.Disablers().back();  // the image's
    EXPECT_EQ(guard.CountOfDisablers(), 2);
    Scene().Destroy(a);
    Settle();
    // The guard counts covering boxes. A plain on/off state would switch the area on here, with
    // the second panel still over it.
    EXPECT_EQ(guard.CountOfDisablers(), 1);
    EXPECT_FALSE(On(view, "Image"));
    // Moved away rather than destroyed: the end report comes from the overlap ending.
    b.GetComponent<engine::RectTransform>()->SetAnchoredPosition({2000, -2000});
    Settle();
    EXPECT_EQ(guard.CountOfDisablers(), 0);
    EXPECT_TRUE(On(view, "Image"));
}

TEST_F(ClickGuardTest, APanelOnALowerCanvasOrOnAnotherLayerDoesNothing) {
    auto& view = FilledView();
    // The list starts at order 0, so it is raised to put the new canvas of order 5 below it.
    Scene().Find("ListCanvas")->GetComponent<engine::Canvas>()->SetSortingOrder(10);
    auto& lower = NewCanvas("Lower", 5);
    NewPanel(lower, {40 + 0, 100 + 120}, {380, 180});
    // This panel shares the ad's canvas and covers the image exactly, so only its layer can keep
    // it from counting.
    NewPanel(*list, {40 + 0, 100 + 120}, {380, 180}, /*layer*/ 3);
    Settle();
    EXPECT_TRUE(On(view, "Image"));
    auto& upper = NewCanvas("Upper", 10);  // the same order counts
    NewPanel(upper, {40 + 0, 100 + 120}, {380, 180});
    Settle();
    EXPECT_FALSE(On(view, "Image"));
}

TEST_F(ClickGuardTest, AColliderWithoutARectangleNeverCounts) {
    auto& view = FilledView();
    auto& plain = Scene().CreateObject("Plain");  // no interface rectangle, covering layer
    plain.SetLayer(5);
    auto& box = plain.AddComponent<engine::BoxCollider>();
    // Large enough to reach the view wherever it lies. The overlap is checked first, so the zero
    // count comes from the missing rectangle and not from a lack of contact.
    box.SetSize(glm::vec3(100000, 100000, 10));
    Settle();
    EXPECT_TRUE(physics->AreOverlapping(
        box, *view.Disablers().back()->Object().GetComponent<engine::BoxCollider>()));
    EXPECT_EQ(view.Disablers().back()->CountOfDisablers(), 0);
    EXPECT_TRUE(On(view, "Image"));
}

TEST_F(ClickGuardTest, TheLayerMaskIsReadEachTimeFromTheNetwork) {
    auto& view = FilledView();
    // The mask has one bit per layer, here bit 7. It changes after the view is filled, so a value
    // remembered from then would still react to layer 5 and fail the first check.
    network->disablerLayer = 1u << 7;
    NewPanel(*list, overImage, overImageSize, 5);
    Settle();
    EXPECT_TRUE(On(view, "Image"));
    NewPanel(*list, overImage, overImageSize, 7);
    Settle();
    EXPECT_FALSE(On(view, "Image"));
}

TEST_F(ClickGuardTest, AViewOutOfViewHasEveryBoxOffUntilItIsDrawn) {
    auto& view = FilledView();
    auto* rect = view.Object().GetComponent<engine::RectTransform>();
    // Counts two boxes for each guard, its own and the hit area it controls, so seven elements
    // give 14 when all are on.
    auto boxesOn = [&] {
        int on = 0;
        for (const auto& d : view.Disablers()) {
            on += d->Object().GetComponent<engine::BoxCollider>()->Enabled();
            on += d->DependentCollider->Enabled();
        }
        return on;
    };
    EXPECT_EQ(boxesOn(), 14);
    rect->SetAnchoredPosition({40, -9000});  // scrolled far away
    Settle();
    EXPECT_EQ(boxesOn(), 0);
    // Covers y 8900 to 9300, and the moved view spans 9000 to 9300. Only the disabled boxes keep
    // this panel from being counted.
    auto& panel = NewPanel(*list, {0, 8900}, {1080, 400});  // covers it where it is now
    Settle();
    EXPECT_EQ(view.Disablers().back()->CountOfDisablers(), 0) << "boxes off: nothing counts";
    // The view returns and the panel goes before the next frame, so all 14 boxes must come back
    // with no count left over.
    rect->SetAnchoredPosition({40, -100});
    Scene().Destroy(panel);
    Settle();
    EXPECT_EQ(boxesOn(), 14);
}

// The stand-in network on top of the guard: impressions once per ad, clicks through hit areas.
class StandInTrackingTest : public ClickGuardTest {
  protected:
    // The tracker is installed before any ad is made, because NewAd passes it to each one.
    StandInTrackingTest() {
        tracker = std::make_shared<platform::NativeAdTracker>(&analytics);
        platform::NativeAdTracker::Install(tracker, Eng());
        creative.id = "puzzle";
        creative.icon = "icon.png";
        creative.adChoicesLogo = "logo.png";
        creative.image = "image.png";
        creative.texts["en"] = {"Puzzle Harbor", "Match the crates.", "Bright Lantern", "Install"};
    }
    std::shared_ptr<platform::DesktopNativeAd> NewAd(const std::string& id) {
        return std::make_shared<platform::DesktopNativeAd>(id, creative, "en", root.string(),
                                                           tracker);
    }
    glm::vec2 ScreenCenterOf(NativeComponentsContainer& view, const std::string& name) {
        return Element(view, name).GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    int Events(const std::string& name) {
        int n = 0;
        for (const auto& e : analytics.Events()) n += e.name == name;
        return n;
    }

    std::shared_ptr<platform::NativeAdTracker> tracker;
    platform::NativeCreative creative;
};

TEST_F(StandInTrackingTest, RegistrationThenOneImpressionWhenFirstDrawn) {
    // Off screen at first: registered, not seen.
    auto ad = NewAd("ad-1");
    auto& view = NewView();
    // Moved before the first frame, so the view is never drawn at its template position, which
    // would already count as an impression.
    view.Object().GetComponent<engine::RectTransform>()->SetAnchoredPosition({40, -5000});
    Step();
    Controller().LoadAd();
    network->LastLoader()->RaiseLoaded(ad);
    Frames(3, 1.0 / 60);
    // All seven elements are registered once the ad is filled, even off screen. Only the
    // impression waits for drawing.
    EXPECT_EQ(ad->RegisteredObjects().size(), 7u);
    EXPECT_EQ(ad->Impressions(), 0);
    view.Object().GetComponent<engine::RectTransform>()->SetAnchoredPosition({40, -100});
    // Several visible frames must still give one impression.
    Frames(5, 1.0 / 60);
    EXPECT_EQ(ad->Impressions(), 1);
    EXPECT_EQ(Events("Native ad impression"), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Native ad impression: ad-1"));
}

TEST_F(StandInTrackingTest, ATapOnARegisteredElementIsAClickAndElsewhereNothing) {
    auto ad = NewAd("ad-2");
    auto& view = FilledView(ad);
    run->Tap(ScreenCenterOf(view, "Cta"));
    EXPECT_EQ(ad->Clicks(), 1);
    // The network reports its own element name, not the scene object's name "Cta".
    EXPECT_EQ(ad->LastClickedElement(), "callToAction");
    EXPECT_EQ(Events("Native ad click"), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Native ad click: ad-2 on callToAction"));
    // The view spans x 40 to 640, so this point lies to its right and the click count stays at 1.
    run->Tap(glm::vec2(1000, 1800));  // no element there
    EXPECT_EQ(ad->Clicks(), 1);
}

TEST_F(StandInTrackingTest, ATapOnAPopUpOverAnAdNeverReachesIt) {
    auto ad = NewAd("ad-3");
    auto& view = FilledView(ad);
    // A pop-up drawn over the list: a dimming panel over everything, on the covering layer.
    auto& popUp = NewPanel(*list, {0, 0}, {1080, 1920});
    popUp.AddComponent<engine::Image>();
    Settle();
    run->Tap(ScreenCenterOf(view, "Image"));
    run->Tap(ScreenCenterOf(view, "Cta"));
    EXPECT_EQ(ad->Clicks(), 0);
    Scene().Destroy(popUp);
    // The hit areas come back only after the overlap has ended, so the frames must run before the
    // next tap.
    Settle();
    run->Tap(ScreenCenterOf(view, "Image"));
    // The two taps made under the pop-up are not delivered later; only the last tap counts.
    EXPECT_EQ(ad->Clicks(), 1) << "reachable again once the pop-up has gone";
    EXPECT_EQ(ad->LastClickedElement(), "image");
}

TEST_F(StandInTrackingTest, OnlyTheTopmostThingUnderATapTakesIt) {
    auto ad = NewAd("ad-4");
    auto& view = FilledView(ad);
    // Drawn over the call to action but carrying no covering box: the hit area stays on, yet
    // the tap lands on what is on top.
    auto& over = NewPanel(*list, {40 + 380, 100 + 200}, {260, 120}, /*layer*/ 0);
    over.AddComponent<engine::Image>();
    Settle();
    EXPECT_TRUE(On(view, "Cta"));
    run->Tap(ScreenCenterOf(view, "Cta"));
    EXPECT_EQ(ad->Clicks(), 0);
    run->Tap(ScreenCenterOf(view, "Headline"));
    EXPECT_EQ(ad->Clicks(), 1);
    EXPECT_EQ(ad->LastClickedElement(), "headline");
}

// Every shipped layer that can come over the list, as the app draws it: the object that
// covers the screen, with its layer, its drawing, its box and the box's fitter.
struct CoveringLayer {
    const char* name;
    const char* file;  // under assets/templates
    const char* path;  // the covering object inside it, "" for the root
    int canvasOrder;   // the root canvas it is drawn on (0: the pages' own)
};

const CoveringLayer kCoveringLayers[] = {
    {"InterstitialOrRewardedOrAppOpen", "ads/full_screen_ad.json", "",
     platform::DesktopAdScreen::FullScreenOrder},
    {"ConsentForm", "ads/consent_form.json", "", platform::DesktopAdScreen::ConsentOrder},
    {"TouchBlocker", "scene.json", "AdBlocker", 0},
    {"ExitPopUp", "popups/exit.json", "Dim", 0},
    {"LanguagePopUp", "popups/language.json", "Dim", 0},
    {"ConnectionHelpPopUp", "popups/connection_help.json", "Dim", 0},
    {"ChoosenAddonPopUp", "catalogue/choosen_addon_popup.json", "Dim", 0},
    {"ContinueToInstallPopUp", "catalogue/continue_to_install_popup.json", "Dim", 0},
};

class CoveringLayerTest : public StandInTrackingTest,
                          public ::testing::WithParamInterface<CoveringLayer> {
  protected:
    // The covering object of the shipped template, with the parts that matter to a tap.
    std::string CoverJson(const CoveringLayer& layer) {
        std::ifstream in(std::string(ADDON_SOURCE_ASSETS) + "/templates/" + layer.file);
        nlohmann::json o = nlohmann::json::parse(in, nullptr, true, true);
        for (const std::string& name : Split(layer.path)) {
            auto& children = o.at("children");
            auto it = std::find_if(children.begin(), children.end(),
                                   [&](const auto& c) { return c.at("name") == name; });
            if (it == children.end()) throw std::runtime_error(name + " not found");
            nlohmann::json child = *it;
            o = std::move(child);
        }
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            const std::string type = c.at("type");
            if (type == "Image" || type == "CanvasGroup" || type == "BoxCollider" ||
                type == "BoxColliderSizeFitterToTransformSize") {
                kept.push_back(c);
            }
        }
        o["components"] = kept;
        o.erase("children");
        return o.dump();
    }
    static std::vector<std::string> Split(const std::string& path) {
        std::vector<std::string> out;
        std::stringstream in(path);
        for (std::string part; std::getline(in, part, '/');) {
            if (!part.empty()) out.push_back(part);
        }
        return out;
    }
};

TEST_P(CoveringLayerTest, ATapOnItOverANativeAdCountsNoClick) {
    const CoveringLayer& layer = GetParam();
    auto ad = NewAd("ad-covered");
    auto& view = FilledView(ad);
    const char* elements[] = {"Logo", "Headline", "Icon", "Cta", "Image", "Body", "Advertiser"};
    run->Tap(ScreenCenterOf(view, "Cta"));
    ASSERT_EQ(ad->Clicks(), 1) << "the ad itself takes a tap";

    Write("templates/cover.json", CoverJson(layer));
    engine::SceneObject* parent = list;
    if (layer.canvasOrder != 0) parent = &NewCanvas("Covering", layer.canvasOrder);
    auto& cover = Create("cover.json", parent);
    if (auto* group = cover.GetComponent<engine::CanvasGroup>();
        group && !group->BlocksRaycasts()) {
        // The touch blocker as the ads controller leaves it while a full-screen ad shows.
        group->SetBlocksRaycasts(true);
        if (auto* box = cover.GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    }
    Settle();
    for (const char* e : elements) {
        EXPECT_FALSE(On(view, e)) << layer.name << " leaves the hit area of " << e << " on";
        run->Tap(ScreenCenterOf(view, e));
    }
    EXPECT_EQ(ad->Clicks(), 1) << layer.name;

    Scene().Destroy(cover);
    Settle();
    run->Tap(ScreenCenterOf(view, "Image"));
    EXPECT_EQ(ad->Clicks(), 2) << "reachable again once " << layer.name << " has gone";
}

INSTANTIATE_TEST_SUITE_P(Shipped, CoveringLayerTest, ::testing::ValuesIn(kCoveringLayers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::testing
