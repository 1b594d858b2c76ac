#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_controller.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "fake_ads.h"
#include "process_wide_holders.h"

namespace app::testing {

// A headless engine on a manual clock with one ads controller whose network side appends the
// fake sources below when the test ends the consent step.
class AdsControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings->AdCoolDown = 5.0f;
        container.Bind(std::make_shared<AdsController::NetworksFactory>(
            [s = sources] { return std::make_unique<FakeNetworks>(s); }));
        WireProcessWideHolders(container);
        sources->inter = {&admobInter, &secondInter};
        sources->reward = {&admobReward, &secondReward};
        sources->appOpen = {&admobAppOpen};
        sources->banner = {&admobBanner, &secondBanner};
    }
    void TearDown() override { eng.Shutdown(); }

    AdsController& Create(bool fill = true) {
        overlay = &eng.GetScene().CreateObject("Blocker").AddComponent<engine::CanvasGroup>();
        auto& object = eng.GetScene().CreateObject("Ads");
        auto& controller =
            object.AddComponent<AdsController>(settings, engine::Ref<engine::CanvasGroup>(overlay));
        if (fill) controller.StartLoadingAds();
        return controller;
    }

    // One frame after `seconds` of real time.
    void Step(double seconds) {
        clock.Advance(seconds);
        eng.RunFrame();
    }

    // Fresh full-screen fakes at the same addresses, for the next controller.
    void ResetSources() {
        admobInter = FakeInterAd();
        secondInter = FakeInterAd();
        admobReward = FakeRewardAd();
        secondReward = FakeRewardAd();
        admobAppOpen = FakeAppOpenAd();
    }

    bool OverlayBlocks() const { return overlay->BlocksRaycasts(); }

    engine::ManualClock clock;
    engine::Engine eng{clock};
    // Only the network side, for the process-wide holder.
    engine::Container container;
    engine::ScopedLogSink log;
    std::shared_ptr<GeneralAdSettings> settings = std::make_shared<GeneralAdSettings>();
    std::shared_ptr<FakeNetworks::Sources> sources = std::make_shared<FakeNetworks::Sources>();
    FakeInterAd admobInter, secondInter;
    FakeRewardAd admobReward, secondReward;
    FakeAppOpenAd admobAppOpen;
    FakeBannerAd admobBanner{"admob"}, secondBanner{"second"};
    engine::CanvasGroup* overlay = nullptr;
};

}  // namespace app::testing
