// The native ad view: its twins made with it and their guards when first drawn, the
// missing-field lines, the loading states and the fill with its element table.
#include <gtest/gtest.h>

#include "engine/errors.h"
#include "engine/ui/ui.h"
#include "native_ads_fixture.h"

namespace app::testing {
namespace {

using fakes::FakeNativeAd;

// A test makes a view, gives it its first frame, asks the controller for an ad and answers the
// newest loader by hand. One more step then lets the fill take effect before anything is checked.
class NativeViewTest : public NativeAdsTest {
  protected:
    // A view filled with `ad` at once.
    NativeComponentsContainer& Filled(std::shared_ptr<FakeNativeAd> ad,
                                      const std::string& name = "native") {
        auto& view = NewView(name);
        Step();
        Controller().LoadAd();
        // The fake network does not answer by itself, so the load stays open until the test raises
        // an ad on the loader made last.
        network->LastLoader()->RaiseLoaded(ad);
        Step();
        return view;
    }
    // Reads the element's own switch, so the state of the view around it does not change the
    // answer.
    bool Active(NativeComponentsContainer& view, const std::string& name) {
        return Element(view, name).ActiveSelf();
    }
};

TEST_F(NativeViewTest, TheFirstShowingMakesATwinPerElementInTheStatedOrder) {
    auto& view = NewView();
    Step();
    EXPECT_TRUE(view.Disablers().empty()) << "a view not drawn yet has no guards";
    // Its twins are there from the start, with their element's rectangle and nothing else.
    const engine::SceneObject* waiting =
        Element(view, "Image").Parent()->Find("Image BoxColliderDisabler");
    // Fatal on failure, because the next lines dereference the twin.
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->GetComponent<engine::RectTransform>()->RectSize(),
              Element(view, "Image").GetComponent<engine::RectTransform>()->RectSize());
    // The collider and the rigid body come with the first showing. Until then the twin is a bare
    // rectangle and can block nothing.
    EXPECT_EQ(waiting->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(waiting->GetComponent<engine::RigidBody>(), nullptr);
    Controller().LoadAd();
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full());
    Step();
    std::vector<std::string> names;
    for (const auto& d : view.Disablers()) names.push_back(d->Object().Name());
    // The guards have an order of their own, from Logo to Image. It differs from the order in
    // which elements are registered with the ad, which the element table below checks.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Logo BoxColliderDisabler", "Advertiser BoxColliderDisabler",
                         "Body BoxColliderDisabler", "Headline BoxColliderDisabler",
                         "Cta BoxColliderDisabler", "Icon BoxColliderDisabler",
                         "Image BoxColliderDisabler"}));
    // Image's guard stands last in the order just checked, so back() gives the twin of the element
    // taken on the next line.
    auto& twin = view.Disablers().back()->Object();
    auto& image = Element(view, "Image");
    EXPECT_EQ(twin.Parent(), image.Parent()) << "a sibling of its element";
    EXPECT_EQ(twin.Layer(), 0);
    auto* body = twin.GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // With all movement frozen and gravity off, physics cannot carry the twin away from the
    // element it guards.
    EXPECT_TRUE(body->IsFrozen(engine::FreezeAll));
    EXPECT_FALSE(body->useGravity);
    ASSERT_NE(twin.GetComponent<engine::BoxCollider>(), nullptr);
    auto* from = image.GetComponent<engine::RectTransform>();
    auto* to = twin.GetComponent<engine::RectTransform>();
    // The five values fix the rectangle together: equal sizes under other anchors or another pivot
    // would still put the twin in a different place.
    EXPECT_EQ(to->AnchorMin(), from->AnchorMin());
    EXPECT_EQ(to->AnchorMax(), from->AnchorMax());
    EXPECT_EQ(to->Pivot(), from->Pivot());
    EXPECT_EQ(to->AnchoredPosition(), from->AnchoredPosition());
    EXPECT_EQ(to->RectSize(), from->RectSize());
    // The guard points at the element's own collider, not at the box on the twin.
    EXPECT_EQ(view.Disablers().back()->DependentCollider.Get(),
              image.GetComponent<engine::BoxCollider>());
    // The twin's box is fitted in a frame after the one that adds it, so its size is read one step
    // later. The vec2 below drops the depth and compares 380 by 180.
    Step();
    const auto size = twin.GetComponent<engine::BoxCollider>()->size;
    EXPECT_EQ(glm::vec2(size), glm::vec2(380, 180)) << "its box fitted on its first frame";
}

TEST_F(NativeViewTest, MissingRequiredElementsAreLoggedByFieldNameAndTheRestStillFills) {
    // The last argument names the elements left out of the view. Headline is kept, so three of the
    // four required fields are reported and the fill can still be seen in its text.
    WriteView("bare", "SetVisibility", {"Logo", "Icon", "Cta"});
    log->Clear();
    auto& view = Filled(FakeNativeAd::Full("Still filled"), "bare");
    const auto lines = log->Messages(engine::LogLevel::Exception);
    EXPECT_EQ(lines, (std::vector<std::string>{"NullReferenceError: _adChoicesLogo",
                                               "NullReferenceError: _icon",
                                               "NullReferenceError: _callToActionText"}));
    EXPECT_TRUE(view.IsFilled());
    EXPECT_EQ(Element(view, "Headline").GetComponent<engine::Text>()->GetText(), "Still filled");
    // The test asked for one load, yet two loaders exist: the error lines did not keep the next
    // request from going out.
    EXPECT_EQ(network->Loaders().size(), 2u) << "native ads go on";
}

TEST_F(NativeViewTest, EveryRequiredElementMissingGivesFourLinesInOrder) {
    WriteView("none", "SetVisibility", {"Logo", "Headline", "Icon", "Cta"});
    log->Clear();
    // No step follows, so the lines come from making the view and not from its first frame or a
    // fill.
    NewView("none");
    const auto lines = log->Messages(engine::LogLevel::Exception);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "NullReferenceError: _adChoicesLogo", "NullReferenceError: _headlineText",
                         "NullReferenceError: _icon", "NullReferenceError: _callToActionText"}));
}

TEST_F(NativeViewTest, SetVisibilityKeepsTheViewActiveAndTransparentUntilFilled) {
    auto& view = NewView();
    Step();
    EXPECT_TRUE(view.Object().ActiveSelf());
    // In this mode the object stays switched on and is hidden by the alpha of its CanvasGroup,
    // which the fill raises from 0 to 1.
    EXPECT_EQ(view.Object().GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
    Controller().LoadAd();
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full());
    Step();
    EXPECT_EQ(view.Object().GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
}

TEST_F(NativeViewTest, SetActiveSwitchesTheViewOffOnItsFirstFrameAndTheFillOn) {
    WriteView("active", "SetActive");
    auto& view = NewView("active");
    // The view is on when it is made and goes off during this frame, so its first frame still
    // runs.
    Step();
    EXPECT_FALSE(view.Object().ActiveSelf());
    Controller().LoadAd();
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full());
    Step();
    // The loaded ad has to reach a view that is switched off; one that waited for its own next
    // frame would stay off.
    EXPECT_TRUE(view.Object().ActiveSelf());
}

TEST_F(NativeViewTest, AnUnknownLoadingOptionIsAnArgumentErrorNamingIt) {
    auto& view = NewView();
    // The setter accepts the value. It stands outside the try block, so an error thrown here would
    // fail the test, and the check belongs to SetLoadingState.
    view.SetLoadingOption(static_cast<NativeAdLoadingOption>(7));
    try {
        view.SetLoadingState(true);
        FAIL() << "no error";
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "7");
    }
}

// One row of the element table: which part the ad lacks, and what the view then shows.
struct FillCase {
    const char* name;
    // Takes one part out of a full ad; null leaves the ad complete.
    void (*strip)(FakeNativeAd&);
    const char* off;           // the element switched off, or ""
    // Differs from the field above in one row: without a call to action, Cta stays switched on but
    // is not registered.
    const char* unregistered;  // the element left unregistered
};

// GoogleTest finds this through the namespace of FillCase, so it has to stay in the same one. A
// failing row is then printed by its name and not as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class ElementTable : public NativeViewTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ElementTable, WhatAFillShowsAndRegisters) {
    const FillCase& c = GetParam();
    auto ad = FakeNativeAd::Full("Headline text");
    if (c.strip) c.strip(*ad);
    auto& view = Filled(ad);
    // Object names in the view beside their names at registration, listed in the order in which
    // the view must register them. The loop builds the expected list from it, with entries such as
    // "icon=Icon".
    const std::pair<const char*, const char*> elements[] = {
        {"Logo", "adChoicesLogo"}, {"Headline", "headline"}, {"Icon", "icon"},
        {"Cta", "callToAction"},   {"Image", "image"},       {"Advertiser", "advertiser"},
        {"Body", "body"}};
    std::vector<std::string> registered;
    for (const auto& [object, element] : elements) {
        EXPECT_EQ(Active(view, object), std::string(c.off) != object) << object;
        // An element that is switched off must not be registered either, so one named in either
        // field is left out. The row NoIcon expects six entries, from adChoicesLogo to body
        // without the icon.
        if (std::string(c.unregistered) != object && std::string(c.off) != object) {
            registered.push_back(std::string(element) + "=" + object);
        }
    }
    EXPECT_EQ(ad->registered, registered) << "required first, then image, advertiser, body";
    const auto cta = Element(view, "Cta").GetComponent<engine::Text>()->GetText();
    EXPECT_EQ(cta, std::string(c.name) == "NoCallToAction" ? "" : "Install");
    // Skips both picture rows: one has an empty list, on which front() is undefined, and the other
    // holds a null picture, which the view treats like no picture.
    if (std::string(c.off) != "Image") {
        EXPECT_EQ(Element(view, "Image").GetComponent<engine::Image>()->GetSprite()->texture,
                  ad->images.front());
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Native, ElementTable,
    ::testing::Values(
        FillCase{"Everything", nullptr, "", ""},
        FillCase{"NoPicture", [](FakeNativeAd& a) { a.images.clear(); }, "Image", "Image"},
        FillCase{"NullPicture", [](FakeNativeAd& a) { a.images = {nullptr}; }, "Image", "Image"},
        FillCase{"NoAdvertiser", [](FakeNativeAd& a) { a.advertiser.clear(); }, "Advertiser",
                 "Advertiser"},
        FillCase{"NoBody", [](FakeNativeAd& a) { a.body.clear(); }, "Body", "Body"},
        FillCase{"NoCallToAction", [](FakeNativeAd& a) { a.callToAction.clear(); }, "", "Cta"},
        FillCase{"NoIcon", [](FakeNativeAd& a) { a.icon = nullptr; }, "Icon", "Icon"},
        FillCase{"NoLogo", [](FakeNativeAd& a) { a.logo = nullptr; }, "Logo", "Logo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeViewTest, AViewWithoutAPictureElementFillsTheRest) {
    // Here the view lacks the element while the ad has its picture, the reverse of the NoPicture
    // row.
    WriteView("nopicture", "SetVisibility", {"Image"});
    auto ad = FakeNativeAd::Full();
    auto& view = Filled(ad, "nopicture");
    EXPECT_TRUE(view.IsFilled());
    // rfind from position 0 is a prefix test, so an entry counts whatever object name follows
    // "image".
    EXPECT_EQ(std::count_if(ad->registered.begin(), ad->registered.end(),
                            [](const std::string& r) { return r.rfind("image", 0) == 0; }),
              0);
    // Seven elements less the picture.
    EXPECT_EQ(ad->registered.size(), 6u);
}

TEST_F(NativeViewTest, ACallToActionLeftAsAuthoredKeepsItsText) {
    auto& view = NewView();
    // Stands in for text authored in the view. It is set before the ad arrives, so a fill that
    // wrote the empty call to action would wipe it out.
    Element(view, "Cta").GetComponent<engine::Text>()->SetText("→");
    Step();
    auto ad = FakeNativeAd::Full();
    ad->callToAction.clear();
    Controller().LoadAd();
    network->LastLoader()->RaiseLoaded(ad);
    Step();
    EXPECT_EQ(Element(view, "Cta").GetComponent<engine::Text>()->GetText(), "→");
}

}  // namespace
}  // namespace app::testing
