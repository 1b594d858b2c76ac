/*
 * Runs the ads controller with both ad networks over fake SDKs, from consent through loading to
 * showing. The fixture binds a factory for the network side, Create() builds the controller in a
 * scene, and Running() also settles consent and starts both networks. SDK answers given on a
 * worker thread take effect in a later Frame(), so the tests pair each such answer with a frame.
 * Show results collect in one shared list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ads/ads_controller.h"
#include "app/ad_network_startup.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "process_wide_holders.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_app_state_notifier.h"
#include "support/fakes/fake_consent_information.h"
#include "support/fakes/fake_primary_ad_sdk.h"
#include "support/fakes/fake_secondary_ad_sdk.h"

using namespace app;
using platform::FullScreenAdKind;

namespace {

// The order of the members matters: the engine takes the clock, and the primary fake takes the
// engine's dispatcher, so each must be declared after what it uses.
class AdNetworkStartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto admob = std::make_shared<AdmobParameters>();
        admob->Keys = {"banner-id", "inter-id", "reward-id", "native-id", "open-id"};
        auto second = std::make_shared<SecondaryAdsParameters>();
        second->GameId = "game-42";
        settings->AdmobSettings = admob;
        settings->SecondaryAdsSettings = second;
        // In seconds. The tests below step past it with frames of 6 and 5.1.
        settings->AdCoolDown = 5;
        consent.onWorker = true;
        AdNetworkServices services{&primary, &consent, &secondary, &appState, &analytics};
        // The lambda copies the struct of pointers, while the fakes they point to remain members
        // of the fixture.
        container.Bind(std::make_shared<AdsController::NetworksFactory>(
            [services] { return std::make_unique<AdNetworkStartup>(services); }));
        WireProcessWideHolders(container);
    }
    // The fakes are declared after the engine and so are destroyed before it. Shutting down here
    // ends the engine's work while they still exist.
    void TearDown() override { eng.Shutdown(); }

    AdsController& Create() {
        auto& blocker = eng.GetScene().CreateObject("Blocker").AddComponent<engine::CanvasGroup>();
        auto& object = eng.GetScene().CreateObject("Ads");
        return object.AddComponent<AdsController>(settings,
                                                  engine::Ref<engine::CanvasGroup>(&blocker));
    }
    // Consent settled, both networks started, AdMob's first loads made.
    AdsController& Running() {
        auto& c = Create();
        Frame();  // the consent callback
        // AdMob's start is completed from a worker thread, so its first loads are not made until
        // the frame below.
        fakes::OnWorkerThread([&] { primary.CompleteInitialization(); });
        secondary.CompleteStart();
        Frame();  // AdMob's first loads
        return c;
    }
    void Frame(double seconds = 1.0 / 60) {
        clock.Advance(seconds);
        eng.RunFrame();
    }
    // Answers the unit's pending load from a worker thread, then runs the frame in which the unit
    // receives the ad. The handle returned lets a test count the shows and close the ad.
    std::shared_ptr<fakes::FakePlatformFullScreenAd> FillAdmob(FullScreenAdKind kind) {
        std::shared_ptr<fakes::FakePlatformFullScreenAd> ad;
        fakes::OnWorkerThread([&] { ad = primary.Fill(kind); });
        Frame();
        return ad;
    }

    engine::ManualClock clock;
    engine::Engine eng{clock};
    // Only the network side, for the process-wide holder.
    engine::Container container;
    engine::ScopedLogSink log;
    fakes::FakePrimaryAdSdk primary{eng.Dispatcher()};
    fakes::FakeConsentInformation consent;
    fakes::FakeSecondaryAdSdk secondary;
    fakes::FakeAppStateNotifier appState;
    fakes::FakeAnalytics analytics;
    std::shared_ptr<GeneralAdSettings> settings = std::make_shared<GeneralAdSettings>();
    std::vector<AdsResult> got;
    AdsResultCallback Record() {
        // Captures the fixture, so the callback must not be called after the test has ended.
        return [this](AdsResult r) { got.push_back(r); };
    }
};

TEST_F(AdNetworkStartupTest, CreationMakesBothNetworksAndLoadsNothingBeforeConsent) {
    consent.formRequired = true;
    // Keeps consent open across the five frames below, so neither network may start until
    // DismissForm(). An ad asked for meanwhile is answered NotReady at once, without a frame.
    consent.holdForm = true;
    auto& c = Create();
    ASSERT_NE(c.AdmobController(), nullptr);
    ASSERT_NE(c.SecondaryAdsController(), nullptr);
    EXPECT_EQ(consent.updates, 1);
    EXPECT_EQ(appState.Subscribers(), 1u);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(primary.InitializeCalled());
    EXPECT_EQ(secondary.starts, 0);
    c.ShowInterAd(Record());
    EXPECT_EQ(got, std::vector<AdsResult>{AdsResult::NotReady});
    consent.DismissForm();
    Frame();
    EXPECT_TRUE(primary.InitializeCalled());
    EXPECT_EQ(secondary.starts, 1);
}

TEST_F(AdNetworkStartupTest, FailedConsentStillStartsBothNetworks) {
    // A failed refresh must not cost the app its ads: both networks start all the same, and the
    // error reaches analytics once.
    consent.updateError = platform::FormError{1, "refresh failed"};
    auto& c = Create();
    Frame();
    EXPECT_TRUE(primary.InitializeCalled());
    EXPECT_EQ(secondary.starts, 1);
    auto w = c.Waterfalls();
    // Two units means one from each network. App open has a single one, as only AdMob takes part
    // there.
    EXPECT_EQ(w.inter.Count(), 2u);
    EXPECT_EQ(w.reward.Count(), 2u);
    EXPECT_EQ(w.banner.Count(), 2u);
    EXPECT_EQ(w.appOpen.Count(), 1u);
    EXPECT_EQ(analytics.UnhandledExceptions().size(), 1u);
}

TEST_F(AdNetworkStartupTest, AdmobServesFirstAndTheSecondNetworkWhenAdmobHasNone) {
    auto& c = Running();
    secondary.LoadSucceeds();  // the last load asked for: the rewarded placement
    // LoadSucceeds() answers the latest load only, so the interstitial has to be asked for after
    // the rewarded load is answered.
    c.SecondaryAdsController()->InterAd().LoadAd();
    secondary.LoadSucceeds();
    auto inter = FillAdmob(FullScreenAdKind::Interstitial);
    c.ShowInterAd(Record());
    EXPECT_EQ(inter->shows, 1);
    EXPECT_TRUE(c.IsAdsShowing());
    inter->Close();
    Frame();
    EXPECT_EQ(got, std::vector<AdsResult>{AdsResult::Watched});
    EXPECT_FALSE(c.IsAdsShowing());
    // Past the cool-down AdMob has nothing loaded: the second network's ad serves.
    Frame(6);
    // Six seconds have passed against a cool-down of 5, so the refusal period is over. AdMob's
    // reload after the close was never filled, which leaves the second network's ad as the one to
    // serve.
    c.ShowInterAd(Record());
    EXPECT_EQ(secondary.calls.back(), "show Interstitial_Android");
    secondary.ShowCompletes(platform::SecondaryShowCompletionState::Completed);
    EXPECT_EQ(got.back(), AdsResult::Watched);
}

TEST_F(AdNetworkStartupTest, AdmobNoFillStopsItsUnitAndTheWaterfallPassesToTheSecondNetwork) {
    auto& c = Running();
    // Code 3 is the SDK's "no fill" answer, which stops the unit and does not start a retry.
    fakes::OnWorkerThread([&] { primary.Fail(FullScreenAdKind::Interstitial, 3, "No fill."); });
    Frame();
    EXPECT_TRUE(c.AdmobController()->InterAd().IsRecieveNoFill());
    c.SecondaryAdsController()->InterAd().LoadAd();
    secondary.LoadSucceeds();
    c.ShowInterAd(Record());
    EXPECT_EQ(secondary.calls.back(), "show Interstitial_Android");
    // The network's own NotReady is a failure of a show already begun, so the caller gets Error
    // and not NotReady. The showing state must be cleared too, or later ads would stay blocked.
    secondary.ShowFails(platform::SecondaryShowError::NotReady, "gone");
    EXPECT_EQ(got, std::vector<AdsResult>{AdsResult::Error});
    EXPECT_FALSE(c.IsAdsShowing());
    EXPECT_EQ(primary.PendingLoads(FullScreenAdKind::Interstitial), 0);
}

TEST_F(AdNetworkStartupTest, AppOpenWaterfallNeverServesTheSecondNetwork) {
    auto& c = Running();
    c.SecondaryAdsController()->InterAd().LoadAd();
    secondary.LoadSucceeds();
    c.ShowAppOpenAd(Record());
    EXPECT_EQ(got, std::vector<AdsResult>{AdsResult::NotReady});
    // rfind with position 0 matches only at the start of the text, so npos means that the call is
    // not a show.
    for (const auto& call : secondary.calls) EXPECT_EQ(call.rfind("show", 0), std::string::npos);
}

TEST_F(AdNetworkStartupTest, ForegroundShowsAnAppOpenAdUnlessTheCoolDownRuns) {
    auto& c = Running();
    // The app-open ad is loaded before the interstitial runs, so the zero shows below come from
    // the cool-down and not from an empty unit.
    auto open = FillAdmob(FullScreenAdKind::AppOpen);
    auto inter = FillAdmob(FullScreenAdKind::Interstitial);
    c.ShowInterAd({});
    inter->Close();
    Frame();
    appState.Raise(platform::AppState::Background);
    appState.Raise(platform::AppState::Foreground);
    EXPECT_EQ(open->shows, 0);  // within the cool-down
    // 5.1 seconds exceed the cool-down of 5. Going to the background still shows nothing; the
    // return to the foreground does.
    Frame(5.1);
    appState.Raise(platform::AppState::Background);
    EXPECT_EQ(open->shows, 0);
    appState.Raise(platform::AppState::Foreground);
    EXPECT_EQ(open->shows, 1);
    EXPECT_TRUE(c.IsAdsShowing());
    open->Close();
    Frame();
    EXPECT_FALSE(c.IsAdsShowing());
}

TEST_F(AdNetworkStartupTest, BannerFromEitherNetworkFollowsTheWantedState) {
    auto& c = Running();
    c.HideBanner();
    // Loading does not override HideBanner(): the banner is held back until ShowBanner() asks for
    // it.
    secondary.BannerLoads();
    EXPECT_FALSE(secondary.bannerVisible);
    c.ShowBanner();
    EXPECT_TRUE(secondary.bannerVisible);
    // The AdMob banner loading late, while the list wants one, does not show over it.
    auto view = primary.LastBanner();
    view->RaiseLoaded();
    Frame();
    EXPECT_FALSE(view->visible);
    EXPECT_TRUE(secondary.bannerVisible);
    // Back on the start menu: no banner at all.
    c.HideBanner();
    EXPECT_FALSE(view->visible);
    EXPECT_FALSE(secondary.bannerVisible);
    // The second network's banner returns although AdMob's is loaded by now, because it was the
    // first to load.
    c.ShowBanner();
    EXPECT_FALSE(view->visible);
    EXPECT_TRUE(secondary.bannerVisible);
}

TEST_F(AdNetworkStartupTest, ABannerLoadingWhileNoneIsWantedStaysHidden) {
    auto& c = Running();
    c.HideBanner();
    // Both banners load while hidden, AdMob's first. One ShowBanner() must then reveal just one of
    // them, or two would lie on the screen together.
    auto view = primary.LastBanner();
    view->RaiseLoaded();
    Frame();
    secondary.BannerLoads();
    EXPECT_FALSE(view->visible);
    EXPECT_FALSE(secondary.bannerVisible);
    c.ShowBanner();
    EXPECT_TRUE(view->visible) << "the first loaded one";
    EXPECT_FALSE(secondary.bannerVisible);
}

TEST_F(AdNetworkStartupTest, DestroyedControllerLeavesTheNotifier) {
    auto& c = Create();
    EXPECT_EQ(appState.Subscribers(), 1u);
    eng.GetScene().Destroy(c.Object());
    // The count is read after a frame, when the destruction has taken effect. A subscription left
    // behind would call a controller that no longer exists.
    Frame();
    EXPECT_EQ(appState.Subscribers(), 0u);
}

}  // namespace
