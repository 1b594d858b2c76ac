/*
 * Puts AdMob's interstitial, rewarded and app-open units through loading, showing, failing and
 * retrying over a fake SDK. UnitOf() wraps each unit in the same four functions, so one test body
 * can loop over the kinds in kUnits. SDK answers are given on a worker thread in many tests and
 * take effect at the next frame, which is why results are checked both before and after Frame().
 * Rewarded ads have extra tests, since the reward and the close can arrive in either order.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "admob_fixture.h"

using namespace app;
using namespace app::testing;

namespace {

// Pairs a kind with the start of its failure log line; the tests append the SDK's own message to
// it.
struct UnitCase {
    FullScreenAdKind kind;
    const char* logText;
};

const UnitCase kUnits[] = {
    {FullScreenAdKind::Interstitial, "Admob inter ad LoadAdError message is "},
    {FullScreenAdKind::Rewarded, "Admob reward ad LoadAdError message is "},
    {FullScreenAdKind::AppOpen, "Admob app open ad LoadAdError message is "},
};

// The three units behind one face.
struct Unit {
    // These functions refer to a unit inside the controller, so a Unit must not be used after the
    // controller is destroyed.
    std::function<void(AdsResultCallback)> show;
    std::function<bool()> loaded;
    std::function<void()> load;
    std::function<bool()> noFill;
};

// The generic lambda wraps whichever unit type it is given, so the units need no common base.
// AppOpen leaves the switch by break and is served by the last return, which gives every path a
// result.
Unit UnitOf(AdmobController& c, FullScreenAdKind kind) {
    auto make = [](auto& u) {
        return Unit{[&u](AdsResultCallback cb) { u.ShowAd(std::move(cb)); },
                    [&u] { return u.IsLoaded(); }, [&u] { u.LoadAd(); },
                    [&u] { return u.IsRecieveNoFill(); }};
    };
    switch (kind) {
        case FullScreenAdKind::Interstitial:
            return make(c.InterAd());
        case FullScreenAdKind::Rewarded:
            return make(c.RewardAd());
        case FullScreenAdKind::AppOpen:
            break;
    }
    return make(c.AppOpenAd());
}

class AdmobFullScreenTest : public AdmobTest {};

TEST_F(AdmobFullScreenTest, FirstLoadsFollowTheStartInTheirOrder) {
    auto& c = Create();
    c.LoadAd();  // before the SDK has started: nothing
    EXPECT_TRUE(sdk.Calls().empty());
    c.Initialize();
    // Initialize() only asks for the start; the state changes when the SDK answers. That is
    // visible at once, even from the worker thread, while the loads wait.
    EXPECT_FALSE(c.IsInitialized());
    fakes::OnWorkerThread([&] { sdk.CompleteInitialization(); });
    EXPECT_TRUE(c.IsInitialized());
    // The loads wait for the main thread's dispatcher pass.
    EXPECT_EQ(sdk.Calls().size(), 1u);
    Frame();
    const std::vector<std::string> want = {"initialize", "load app-open open-id",
                                           "banner banner-id 320x50 bottom",
                                           "load interstitial inter-id", "load rewarded reward-id"};
    EXPECT_EQ(sdk.Calls(), want);
    // Native last, and with the default pool size of 0 it requests nothing.
    parameters->NativePoolSize = 1;
    // The pool size was changed after the controller was made and still counts, so it is read at
    // load time from the shared parameters.
    c.LoadAd();
    EXPECT_EQ(sdk.Calls().back(), "native native-id");
}

TEST_F(AdmobFullScreenTest, TestModeUsesTheTestIdsWhateverKeysHold) {
    // The fixture's own keys are filled in, so the calls below show that test mode overrides them.
    auto& c = Started(/*isTest=*/true);
    const auto& test = AdmobKeys::TestKeys();
    EXPECT_EQ(c.Keys().BannerAdId, test.BannerAdId);
    EXPECT_EQ(c.NativeAdController().AdId(), test.NativeAdId);
    const std::vector<std::string> want = {"initialize", "load app-open " + test.AppOpenAdId,
                                           "banner " + test.BannerAdId + " 320x50 bottom",
                                           "load interstitial " + test.InterstitialAdId,
                                           "load rewarded " + test.RewardedAdId};
    EXPECT_EQ(sdk.Calls(), want);
}

TEST_F(AdmobFullScreenTest, EmptyIdsNeverCallTheSdk) {
    parameters->Keys = {};
    auto& c = Started();
    // Asks again by hand after the first loads were skipped. Neither path may reach the SDK with
    // an empty id, so "initialize" remains the only call.
    for (const auto& u : kUnits) UnitOf(c, u.kind).load();
    Frame();
    EXPECT_EQ(sdk.Calls(), std::vector<std::string>{"initialize"});
    Results r;
    UnitOf(c, FullScreenAdKind::Interstitial).show(r.Callback());
    EXPECT_EQ(r.got, std::vector<AdsResult>{AdsResult::NotReady});
}

TEST_F(AdmobFullScreenTest, ShowOnAnEmptyUnitReportsNotReadyBeforeReturning) {
    auto& c = Started();
    for (const auto& u : kUnits) {
        SCOPED_TRACE(platform::FullScreenAdKindName(u.kind));
        auto unit = UnitOf(c, u.kind);
        Results r;
        unit.show(r.Callback());
        // No frame has run since the show, so the answer was given inside the call itself.
        EXPECT_EQ(r.got, std::vector<AdsResult>{AdsResult::NotReady});
        // No callback is kept: a load and later frames report nothing more.
        auto ad = sdk.Fill(u.kind);
        Frame();
        EXPECT_TRUE(unit.loaded());
        ad->Close();
        Frame();
        EXPECT_EQ(r.got.size(), 1u);
    }
}

TEST_F(AdmobFullScreenTest, ClosedAdReportsWatchedAtTheNextPassAndReloadsInTheSameStep) {
    auto& c = Started();
    // Rewarded is left out: its plain close gives NotWatched, and only after a wait.
    for (auto kind : {FullScreenAdKind::Interstitial, FullScreenAdKind::AppOpen}) {
        SCOPED_TRACE(platform::FullScreenAdKindName(kind));
        auto unit = UnitOf(c, kind);
        std::shared_ptr<fakes::FakePlatformFullScreenAd> ad;
        fakes::OnWorkerThread([&] { ad = sdk.Fill(kind); });
        EXPECT_FALSE(unit.loaded());  // the completion waits for the main thread
        Frame();
        ASSERT_TRUE(unit.loaded());
        Results r;
        // Starts at -1, a count that cannot occur, so a callback that never ran would fail the
        // comparison below.
        int loadsSeen = -1;
        unit.show([&](AdsResult result) {
            r.got.push_back(result);
            // Notes the number of loads at the moment the caller is told, which reveals whether
            // the reload came before or after the report.
            loadsSeen = sdk.LoadsOf(kind);
        });
        EXPECT_EQ(ad->shows, 1);
        const int loadsBefore = sdk.LoadsOf(kind);
        fakes::OnWorkerThread([&] { ad->Close(); });
        // The close came on the worker thread, so the caller hears nothing until the frame.
        EXPECT_TRUE(r.got.empty());
        Frame();
        EXPECT_EQ(r.got, std::vector<AdsResult>{AdsResult::Watched});
        // The caller hears first; the release and the new load follow in the same step.
        EXPECT_EQ(loadsSeen, loadsBefore);
        EXPECT_TRUE(ad->destroyed);
        EXPECT_EQ(sdk.LoadsOf(kind), loadsBefore + 1);
        EXPECT_FALSE(unit.loaded());
    }
}

TEST_F(AdmobFullScreenTest, DisplayFailureReportsErrorAndReloads) {
    auto& c = Started();
    for (const auto& u : kUnits) {
        SCOPED_TRACE(platform::FullScreenAdKindName(u.kind));
        auto unit = UnitOf(c, u.kind);
        auto ad = sdk.Fill(u.kind);
        Frame();
        Results r;
        unit.show(r.Callback());
        fakes::OnWorkerThread([&] { ad->FailToDisplay(); });
        Frame();
        EXPECT_EQ(r.got, std::vector<AdsResult>{AdsResult::Error});
        EXPECT_TRUE(ad->destroyed);
        // The failed ad is released and exactly one new load is asked for, so the unit can serve
        // again.
        EXPECT_EQ(sdk.PendingLoads(u.kind), 1);
    }
}

TEST_F(AdmobFullScreenTest, NoFillStopsTheUnitForTheRun) {
    auto& c = Started();
    for (const auto& u : kUnits) {
        SCOPED_TRACE(platform::FullScreenAdKindName(u.kind));
        auto unit = UnitOf(c, u.kind);
        fakes::OnWorkerThread([&] { sdk.Fail(u.kind, 3, "No fill."); });
        Frame();
        EXPECT_TRUE(unit.noFill());
        EXPECT_TRUE(log->Contains(engine::LogLevel::Info, std::string(u.logText) + "No fill."));
        // Even a load asked for by hand is refused after no fill.
        unit.load();
        // The limit of 20 s exceeds the longest retry wait of 8 s, so a retry still scheduled
        // would be caught. The total stays at the one load made at the start.
        EXPECT_FALSE(SecondsUntil([&] { return sdk.PendingLoads(u.kind) > 0; }, 20));
        EXPECT_EQ(sdk.LoadsOf(u.kind), 1);
        EXPECT_FALSE(unit.loaded());
    }
}

TEST_F(AdmobFullScreenTest, FailuresWaitTwoFourEightEightEightThenTwoAfterASuccess) {
    auto& c = Started();
    for (const auto& u : kUnits) {
        SCOPED_TRACE(platform::FullScreenAdKindName(u.kind));
        auto unit = UnitOf(c, u.kind);
        std::vector<double> waits;
        // Fails the pending load and measures the time until the next one. Each call leaves a new
        // load pending, which the following call then fails.
        auto failOnce = [&] {
            fakes::OnWorkerThread([&] { sdk.Fail(u.kind, 2, "Network error."); });
            Frame(0);  // the failure reaches the main thread; the wait starts here
            auto waited = SecondsUntil([&] { return sdk.PendingLoads(u.kind) > 0; });
            // A wait that runs out is stored as -1, which cannot match an expected delay.
            waits.push_back(waited.value_or(-1));
        };
        // The waits double from 2 to 4 to 8 seconds and stay at 8 for the fourth and fifth
        // failure.
        for (int i = 0; i < 5; ++i) failOnce();
        sdk.Fill(u.kind);
        Frame();
        EXPECT_TRUE(unit.loaded());
        // Needed because a loaded unit has no pending load, and failOnce() must have one to fail.
        unit.load();  // releases the ad and loads anew
        failOnce();
        ASSERT_EQ(waits.size(), 6u);
        // The last 2 shows that the success set the delay back; without that the sixth wait would
        // be 8.
        const double want[] = {2, 4, 8, 8, 8, 2};
        // The tolerance covers one 0.05 s step of the measuring loop.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(waits[i], want[i], 0.051) << "retry " << i;
        EXPECT_TRUE(
            log->Contains(engine::LogLevel::Info, std::string(u.logText) + "Network error."));
        sdk.Fill(u.kind);
        Frame();
    }
}

TEST_F(AdmobFullScreenTest, TheAppOpenUnitMayStillLoadUntilItStopsForTheRun) {
    constexpr auto kAppOpen = FullScreenAdKind::AppOpen;
    auto& c = Create();
    const AppOpenAdController& unit = c.AppOpenAd();
    // True even though nothing has been asked for yet: the answer tells whether an ad is still
    // possible, not whether a load is running. Code waiting for an app-open ad can give up only
    // when it turns false.
    EXPECT_TRUE(unit.MayStillLoad()) << "before the SDK has started";
    c.Initialize();
    fakes::OnWorkerThread([&] { sdk.CompleteInitialization(); });
    Frame();
    ASSERT_EQ(sdk.PendingLoads(kAppOpen), 1);
    EXPECT_TRUE(unit.MayStillLoad()) << "loading";
    fakes::OnWorkerThread([&] { sdk.Fail(kAppOpen, 2, "Network error."); });
    Frame();
    EXPECT_TRUE(unit.MayStillLoad()) << "waiting to retry";
    // Five seconds leave room for the first retry, which comes after 2.
    ASSERT_TRUE(SecondsUntil([&] { return sdk.PendingLoads(kAppOpen) > 0; }, 5));
    sdk.Fill(kAppOpen);
    Frame();
    ASSERT_TRUE(unit.IsLoaded());
    EXPECT_TRUE(unit.MayStillLoad()) << "loaded";
    c.AppOpenAd().LoadAd();  // releases the ad and loads anew
    fakes::OnWorkerThread([&] { sdk.Fail(kAppOpen, 3, "No fill."); });
    Frame();
    EXPECT_FALSE(unit.MayStillLoad()) << "no fill";
}

TEST_F(AdmobFullScreenTest, AnAppOpenUnitWithoutAnIdNeverMayLoad) {
    parameters->Keys = {};
    auto& c = Started();
    // False without any no-fill answer, since a unit with no id has nothing to wait for.
    EXPECT_FALSE(c.AppOpenAd().MayStillLoad());
}

TEST_F(AdmobFullScreenTest, NoLoadOrRetryBeforeTheSdkHasStarted) {
    auto& c = Create();
    for (const auto& u : kUnits) UnitOf(c, u.kind).load();
    c.BannerAd().LoadAd();
    // Twenty seconds without a call show that the refused loads did not leave a retry behind
    // either.
    EXPECT_FALSE(SecondsUntil([&] { return !sdk.Calls().empty(); }, 20));
}

TEST_F(AdmobFullScreenTest, RewardEarnedReportsWatchedAndClosingLaterReportsNothingMore) {
    auto& c = Started();
    auto& unit = c.RewardAd();
    auto ad = sdk.Fill(FullScreenAdKind::Rewarded);
    Frame();
    Results r;
    unit.ShowAd(r.Callback());
    // The reward alone settles the result; the ad has not been closed yet.
    fakes::OnWorkerThread([&] { ad->EarnReward(); });
    Frame();
    EXPECT_EQ(r.got, std::vector<AdsResult>{AdsResult::Watched});
    // Released at the reward, while it may still be on screen; a new load is on its way.
    EXPECT_TRUE(ad->destroyed);
    EXPECT_EQ(sdk.PendingLoads(FullScreenAdKind::Rewarded), 1);
    fakes::OnWorkerThread([&] { ad->Close(); });
    Frame();
    EXPECT_EQ(r.got.size(), 1u);
    // Two loads: the one at the start and the one after the reward. A third would mean that the
    // late close had been handled as a second ending.
    EXPECT_EQ(sdk.LoadsOf(FullScreenAdKind::Rewarded), 2);
}

// Some networks report the close before the reward: the unit waits a moment for it.
struct RewardOrderCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* steps;  // R: reward earned, C: closed, F: a frame, on the SDK's thread
    std::vector<AdsResult> results;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the name and steps instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const RewardOrderCase& c) {
    return os << c.name << " (" << c.steps << ")";
}

class RewardOrderTest : public AdmobTest, public ::testing::WithParamInterface<RewardOrderCase> {};

TEST_P(RewardOrderTest, ARewardSoonAfterTheCloseStillCounts) {
    const auto& c = GetParam();
    auto& controller = Started();
    auto& unit = controller.RewardAd();
    auto ad = sdk.Fill(FullScreenAdKind::Rewarded);
    Frame();
    Results r;
    unit.ShowAd(r.Callback());
    // Plays the letters in turn. In "CFRFFF" the reward comes one frame after the close and still
    // gives Watched; in "CFFFFRF" four frames have passed, NotWatched is already reported, and the
    // late reward must not add a second result.
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
            case 'R':
                fakes::OnWorkerThread([&] { ad->EarnReward(); });
                break;
            case 'C':
                fakes::OnWorkerThread([&] { ad->Close(); });
                break;
            case 'F':
                Frame();
                break;
            default:
                break;
        }
    }
    EXPECT_EQ(r.got, c.results);
    EXPECT_TRUE(ad->destroyed);
    // Whatever the order, the two events together may cause only one reload.
    EXPECT_EQ(sdk.PendingLoads(FullScreenAdKind::Rewarded), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RewardOrderTest,
    ::testing::Values(RewardOrderCase{"RewardThenClose", "RFCFFF", {AdsResult::Watched}},
                      RewardOrderCase{"CloseThenRewardAtOnce", "CRFFF", {AdsResult::Watched}},
                      RewardOrderCase{"CloseThenRewardAFrameLater", "CFRFFF", {AdsResult::Watched}},
                      RewardOrderCase{"CloseAlone", "CFFFF", {AdsResult::NotWatched}},
                      RewardOrderCase{
                          "RewardLongAfterTheClose", "CFFFFRF", {AdsResult::NotWatched}}),
    [](const ::testing::TestParamInfo<RewardOrderCase>& info) {
        // GoogleTest appends this to the test name in place of a bare index.
        return std::string(info.param.name);
    });

TEST_F(AdmobFullScreenTest, RewardedClosedWithoutRewardReportsNotWatchedAfterAMoment) {
    auto& c = Started();
    auto& unit = c.RewardAd();
    auto ad = sdk.Fill(FullScreenAdKind::Rewarded);
    Frame();
    Results r;
    unit.ShowAd(r.Callback());
    fakes::OnWorkerThread([&] { ad->Close(); });
    EXPECT_TRUE(r.got.empty());
    Frame();
    // The frame has delivered the close, but the unit holds back its answer. Reporting NotWatched
    // here would deny the reward to users whose network sends it second.
    EXPECT_TRUE(r.got.empty()) << "a reward may still be on its way";
    // Three more frames make four since the close, by which time the unit has stopped waiting.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(r.got, std::vector<AdsResult>{AdsResult::NotWatched});
    EXPECT_TRUE(ad->destroyed);
    EXPECT_EQ(sdk.PendingLoads(FullScreenAdKind::Rewarded), 1);
}

TEST_F(AdmobFullScreenTest, UnitGoneBeforeTheSdkAnswersIsLeftAlone) {
    Started();
    // Destroys the controller while its loads are still unanswered, so the answer below arrives
    // for a unit that no longer exists.
    admob.reset();
    std::shared_ptr<fakes::FakePlatformFullScreenAd> ad;
    fakes::OnWorkerThread([&] { ad = sdk.Fill(FullScreenAdKind::Interstitial); });
    // Runs the queued completion, which must notice that its unit is gone and not touch it.
    Frame();
    // Nobody holds it: it is released at once.
    EXPECT_TRUE(ad->destroyed);
}

}  // namespace
