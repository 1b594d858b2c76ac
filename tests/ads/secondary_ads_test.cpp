/*
 * Drives the secondary ads controller against a fake SDK that records each call as text and
 * answers when the test tells it to. A successful start positions and loads the banner, then loads
 * the interstitial and the rewarded unit; after a failed start the units send nothing to the SDK.
 * A show runs from a loaded unit through the SDK's answer to one result for the caller, followed
 * by a reload. The tests compare the whole call list, so an extra, missing or reordered call fails
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_waterfalls.h"
#include "ads/secondary/secondary_ads_controller.h"
#include "engine/log.h"
#include "support/fakes/fake_secondary_ad_sdk.h"

using namespace app;
using platform::SecondaryShowCompletionState;
using platform::SecondaryShowError;

namespace {

class SecondaryAdsTest : public ::testing::Test {
  protected:
    // The controller already exists when this body runs. It shares the parameters through the
    // pointer and reads the id at the start, so setting it here is early enough.
    SecondaryAdsTest() { parameters->GameId = "game-42"; }
    // Both steps are needed: StartLoadingAds sends "init", and the units load after the SDK has
    // reported success.
    SecondaryAdsController& Started() {
        controller.StartLoadingAds();
        sdk.CompleteStart();
        return controller;
    }

    engine::ScopedLogSink log;
    // Declared before the controller, which is given it by reference, so it is built earlier and
    // destroyed later.
    fakes::FakeSecondaryAdSdk sdk;
    std::shared_ptr<SecondaryAdsParameters> parameters = std::make_shared<SecondaryAdsParameters>();
    SecondaryAdsController controller{parameters, true, sdk};
};

TEST_F(SecondaryAdsTest, StartUsesTheGameIdAndTestModeThenLoadsEachUnit) {
    EXPECT_TRUE(sdk.calls.empty());  // construction starts nothing
    Started();
    EXPECT_EQ(sdk.gameId, "game-42");
    EXPECT_TRUE(sdk.testMode);
    // The position is sent before the banner's load, and the three loads follow in a fixed order.
    const std::vector<std::string> want = {"init", "position bottom", "banner load Banner_Android",
                                           "load Interstitial_Android", "load Rewarded_Android"};
    EXPECT_EQ(sdk.calls, want);
}

TEST_F(SecondaryAdsTest, FailedStartLogsOnceAndUnitsStayEmpty) {
    controller.StartLoadingAds();
    sdk.FailStart(platform::SecondaryInitializationError::Internal, "no network");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info,
                              "SecondaryAds Initialization Failed: INTERNAL_ERROR - no network"));
    std::vector<AdsResult> got;
    controller.InterAd().ShowAd([&](AdsResult r) { got.push_back(r); });
    controller.RewardAd().ShowAd([&](AdsResult r) { got.push_back(r); });
    // A load asked for directly is dropped too, not just those that would follow a show. The call
    // list below therefore still holds nothing but "init".
    controller.BannerAd().LoadAd();
    EXPECT_EQ(got, (std::vector<AdsResult>{AdsResult::NotReady, AdsResult::NotReady}));
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"init"});
}

struct ShowCase {
    const char* name;
    bool reward;
    bool fails;
    // Read for shows that complete; the failing rows leave it at its default.
    SecondaryShowCompletionState state;
    AdsResult want;
    // Null means that the row checks no log line.
    const char* logLine;
};

// The completion state does not change the result: completed, skipped and undetermined shows count
// as Watched for both units. The units differ when a show fails, where the interstitial reports
// Error and the rewarded ad NotReady.
const ShowCase kShows[] = {
    {"inter completed", false, false, SecondaryShowCompletionState::Completed, AdsResult::Watched,
     nullptr},
    {"inter skipped", false, false, SecondaryShowCompletionState::Skipped, AdsResult::Watched,
     nullptr},
    {"inter undetermined", false, false, SecondaryShowCompletionState::Unknown, AdsResult::Watched,
     nullptr},
    {"inter failed",
     false,
     true,
     {},
     AdsResult::Error,
     "SecondaryAds inter ad failed to show VIDEO_PLAYER_ERROR broken"},
    {"reward completed", true, false, SecondaryShowCompletionState::Completed, AdsResult::Watched,
     nullptr},
    {"reward skipped", true, false, SecondaryShowCompletionState::Skipped, AdsResult::Watched,
     nullptr},
    {"reward undetermined", true, false, SecondaryShowCompletionState::Unknown, AdsResult::Watched,
     nullptr},
    {"reward failed",
     true,
     true,
     {},
     AdsResult::NotReady,
     "SecondaryAds reward ad failed to show VIDEO_PLAYER_ERROR broken"},
};

// All rows run on one controller, so a row starts with the unanswered reload of an earlier one
// behind it.
TEST_F(SecondaryAdsTest, EveryShowOutcomeReportsItsResultThenReloads) {
    Started();
    for (const auto& c : kShows) {
        SCOPED_TRACE(c.name);
        IInterAd* inter = &controller.InterAd();
        IRewardAd* reward = &controller.RewardAd();
        const std::string placement = c.reward ? "Rewarded_Android" : "Interstitial_Android";
        // Drops the calls of the start or of the row before, so the list compared at the end
        // belongs to this row.
        sdk.calls.clear();
        // The last load asked for is this unit's.
        if (c.reward) {
            // The fake answers the load asked for last. Asking again here points it at the right
            // unit, and the request goes out although an earlier one is still open.
            reward->LoadAd();
        } else {
            inter->LoadAd();
        }
        sdk.LoadSucceeds();
        EXPECT_TRUE(c.reward ? reward->IsLoaded() : inter->IsLoaded());
        std::vector<AdsResult> got;
        auto cb = [&](AdsResult r) { got.push_back(r); };
        if (c.reward) {
            reward->ShowAd(cb);
        } else {
            inter->ShowAd(cb);
        }
        // The result waits for the SDK's answer and is not given when the show begins.
        EXPECT_TRUE(got.empty());
        if (c.fails) {
            sdk.ShowFails(SecondaryShowError::VideoPlayerError, "broken");
        } else {
            sdk.ShowCompletes(c.state);
        }
        EXPECT_EQ(got, std::vector<AdsResult>{c.want});
        if (c.logLine) {
            EXPECT_TRUE(log->Contains(engine::LogLevel::Info, c.logLine));
        }
        // The report is followed by a reload; not loaded until the SDK says so.
        EXPECT_FALSE(c.reward ? reward->IsLoaded() : inter->IsLoaded());
        const std::vector<std::string> want = {"load " + placement, "show " + placement,
                                               "load " + placement};
        // Load, show, load: the last entry is the unit's own request after its report, since the
        // test asks for one load.
        EXPECT_EQ(sdk.calls, want);
    }
}

TEST_F(SecondaryAdsTest, FailedLoadIsLoggedAndNotRetried) {
    Started();
    // One of the two pointers is set in a row and picks the unit under test.
    struct LoadCase {
        IInterAd* inter;
        IRewardAd* reward;
        const char* line;
    };
    const LoadCase cases[] = {
        {&controller.InterAd(), nullptr, "SecondaryAds inter ad failed to load: no ads"},
        {nullptr, &controller.RewardAd(), "SecondaryAds reward ad failed to load: no ads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        sdk.calls.clear();
        if (c.inter) c.inter->LoadAd();
        if (c.reward) c.reward->LoadAd();
        sdk.LoadFails("no ads");
        EXPECT_TRUE(log->Contains(engine::LogLevel::Info, c.line));
        // The single call is the load the test asked for, so the failure brought no second one.
        EXPECT_EQ(sdk.calls.size(), 1u);
        EXPECT_FALSE(c.inter ? c.inter->IsLoaded() : c.reward->IsLoaded());
    }
    sdk.BannerFails("no banner");
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Info, "SecondaryAds banner ad failed to load: no banner"));
}

TEST_F(SecondaryAdsTest, ShowWhileNotLoadedReportsNotReadyAtOnceAndAsksForALoad) {
    Started();
    sdk.calls.clear();
    std::vector<AdsResult> got;
    // The start asked for this unit's load but nothing has answered it, so the unit is started and
    // not loaded. Unlike after a failed start, the refused show sends a new load.
    controller.InterAd().ShowAd([&](AdsResult r) { got.push_back(r); });
    EXPECT_EQ(got, std::vector<AdsResult>{AdsResult::NotReady});
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"load Interstitial_Android"});
}

TEST_F(SecondaryAdsTest, BannerReportsItsFirstLoadOnceAndHidesWithoutDestroying) {
    Started();
    BannerAdWaterfall waterfall;
    int raised = 0;
    // A second listener beside the waterfall, counting how often the event is raised and not how
    // often it is handled.
    controller.BannerAd().SubscribeOnLoadedEvent([&](IBannerAd&) { ++raised; });
    waterfall.AddLastToWaterfall(controller.BannerAd());
    sdk.BannerLoads();
    // The SDK may report the same banner again; the unit passes on the first report alone.
    sdk.BannerLoads();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(waterfall.FirstLoadedBanner(), &controller.BannerAd());
    EXPECT_TRUE(sdk.bannerVisible);
    waterfall.Hide();
    // Hiding keeps the banner in the SDK, so it can be shown again without another load.
    EXPECT_FALSE(sdk.bannerVisible);
    EXPECT_FALSE(sdk.bannerDestroyed);
}

}  // namespace
