/*
 * Exercises the ads controller against fake ad sources on a headless engine with a manual clock. A
 * test marks a source as loaded, requests an ad through the controller, and later makes the source
 * report a result. Between request and report the controller holds the show state: time scale 0, a
 * blocking overlay, and refusal of further full-screen requests. A Watched report also starts a
 * cool-down measured in real time. Tests that loop over several controllers destroy the current
 * one and run a frame before creating the next, because a second live controller does not serve.
 * The last tests cover the question whether an app-open ad can still come, which depends on
 * consent, sources and reachability.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads_test_fixture.h"
#include "engine/container.h"
#include "engine/physics.h"
#include "support/fakes/fake_reachability.h"

using namespace app;
using namespace app::testing;

namespace {

enum class Kind { Inter, Reward, AppOpen };
const char* Name(Kind k) {
    switch (k) {
        case Kind::Inter:
            return "inter";
        case Kind::Reward:
            return "reward";
        case Kind::AppOpen:
            return "app-open";
    }
    // Reached just for a value outside the enumerators; it gives the function a result on every
    // path.
    return "?";
}
constexpr Kind kKinds[] = {Kind::Inter, Kind::Reward, Kind::AppOpen};

// Maps a kind to the matching controller call, so that tests can loop over kKinds. There is no
// default case: a kind added to the enum without a case here would drop the request, and the
// callback would never report.
void Request(AdsController& c, Kind kind, AdsResultCallback cb) {
    switch (kind) {
        case Kind::Inter:
            c.ShowInterAd(std::move(cb));
            break;
        case Kind::Reward:
            c.ShowRewardAd(std::move(cb));
            break;
        case Kind::AppOpen:
            c.ShowAppOpenAd(std::move(cb));
            break;
    }
}

// Extends the shared fixture with access to the AdMob fakes by kind, for tests that run the same
// steps for every full-screen kind or pair of kinds.
class AdsControllerShowTest : public AdsControllerTest {
  protected:
    // The AdMob source of a kind, as a common view: loaded flag and report.
    struct Handle {
        std::function<void(bool)> setLoaded;
        // Plays the part of the ad ending: the source passes this result back to the controller,
        // which then leaves the show state.
        std::function<void(AdsResult)> finish;
        std::function<int()> shows;
    };
    // Builds a fresh handle on each call. Its lambdas capture the fixture, not a copy of the fake,
    // so they act on the current member and stay valid across ResetSources, which assigns new
    // fakes in place.
    Handle AdmobOf(Kind kind) {
        switch (kind) {
            case Kind::Inter:
                return {[this](bool l) { admobInter.loaded = l; },
                        [this](AdsResult r) { admobInter.Finish(r); },
                        [this] { return admobInter.showCalls; }};
            case Kind::Reward:
                return {[this](bool l) { admobReward.loaded = l; },
                        [this](AdsResult r) { admobReward.Finish(r); },
                        [this] { return admobReward.showCalls; }};
            // Leaves the switch for the return below, so that the function ends in a return
            // whatever the value of kind.
            case Kind::AppOpen:
                break;
        }
        return {[this](bool l) { admobAppOpen.loaded = l; },
                [this](AdsResult r) { admobAppOpen.Finish(r); },
                [this] { return admobAppOpen.showCalls; }};
    }
    // Loads the AdMob sources and leaves those of the second network alone, so a show that follows
    // is counted on the AdMob fakes.
    void LoadAll() {
        for (auto k : kKinds) AdmobOf(k).setLoaded(true);
    }
};

TEST_F(AdsControllerTest, InstanceIsTheServingController) {
    EXPECT_FALSE(AdsController::Instance());
    // Calling through the empty reference is deliberate: the engine reference throws its own error
    // here, which callers without a controller would get.
    EXPECT_THROW(AdsController::Instance()->ShowInterAd({}), engine::NullReferenceError);
    auto& c = Create();
    EXPECT_EQ(AdsController::Instance().Get(), &c);
    // Creating the controller starts the network side once and hands it the same settings object,
    // compared by address and not by content.
    EXPECT_EQ(sources->starts, 1);
    EXPECT_EQ(sources->settings, settings.get());
}

TEST_F(AdsControllerTest, SecondControllerDoesNothingAndTheFirstKeepsServing) {
    auto& first = Create();
    // Added directly and not through Create, which would replace the fixture's overlay pointer and
    // start loading by itself. Both controllers share one overlay here.
    auto& other = eng.GetScene().CreateObject("Ads2").AddComponent<AdsController>(
        settings, engine::Ref<engine::CanvasGroup>(overlay));
    EXPECT_EQ(AdsController::Instance().Get(), &first);
    EXPECT_FALSE(other.IsServing());
    EXPECT_EQ(other.Timer(), nullptr) << "builds nothing";
    EXPECT_EQ(sources->starts, 1) << "no second network side";
    other.StartLoadingAds();
    // The one fill comes from Create for the first controller; the call on the other one must not
    // add the sources again.
    EXPECT_EQ(sources->fills, 1);

    // Used directly anyway, it shows nothing and leaves time alone.
    admobInter.loaded = true;
    std::vector<AdsResult> reports;
    other.ShowInterAd([&](AdsResult r) { reports.push_back(r); });
    EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady});
    EXPECT_EQ(admobInter.showCalls, 0);
    EXPECT_EQ(eng.TimeScale(), 1.0);

    // The refused request left the source loaded, so the serving controller can still show it.
    AdsController::Instance()->ShowInterAd({});
    EXPECT_EQ(admobInter.showCalls, 1);
}

TEST_F(AdsControllerTest, DestroyedControllerCountsAsAbsent) {
    auto& first = Create();
    eng.GetScene().Destroy(first.Object());
    // The frame is run before the checks, so that the destruction has been carried through by
    // then. The instance reference must then test as empty, and the network side must have been
    // stopped once.
    Step(0.1);
    EXPECT_FALSE(AdsController::Instance());
    EXPECT_EQ(sources->stops, 1);
    // With the first controller gone, a new one takes the serving place instead of being treated
    // as a second.
    auto& next = Create();
    EXPECT_EQ(AdsController::Instance().Get(), &next);
    EXPECT_TRUE(next.IsServing());
}

TEST_F(AdsControllerTest, EmptyWaterfallsAnswerNotReadyEnteringAndLeavingTheShowStateAtOnce) {
    auto& c = Create(/*fill=*/false);
    admobInter.loaded = admobReward.loaded = admobAppOpen.loaded = true;  // not yet added
    for (auto kind : kKinds) {
        SCOPED_TRACE(Name(kind));
        std::vector<std::string> seen;
        // The state is recorded inside the callback because it is already left when the request
        // returns; checks after the call could not see it.
        Request(c, kind, [&](AdsResult r) {
            seen.push_back(std::string(ToString(r)) + (c.IsAdsShowing() ? " showing" : "") +
                           (eng.TimeScale() == 0 ? " scale0" : "") +
                           (OverlayBlocks() ? " blocking" : ""));
        });
        // Exactly one entry means that the callback ran once and within the request. Its text
        // shows that time scale and overlay were switched before the callback and, by the checks
        // below, restored after it.
        EXPECT_EQ(seen, std::vector<std::string>{"NotReady showing scale0 blocking"});
        EXPECT_FALSE(c.IsAdsShowing());
        EXPECT_EQ(eng.TimeScale(), 1.0);
        EXPECT_FALSE(OverlayBlocks());
        EXPECT_TRUE(c.Timer()->IsTimerEnd()) << "NotReady starts no cool-down";
    }
    // All three fakes claim to be loaded, so a sum of 0 shows that sources not yet added to a
    // waterfall are not asked to show.
    EXPECT_EQ(admobInter.showCalls + admobReward.showCalls + admobAppOpen.showCalls, 0);
}

TEST_F(AdsControllerTest, OverlayBlocksExactlyWhileShowingAndKeepsItsAlpha) {
    auto& c = Create();
    EXPECT_FALSE(OverlayBlocks())
        << "an authored group blocks by default; the controller clears it";
    // The overlay's covering box keeps the native ads under it from taking taps.
    auto& box = overlay->Object().AddComponent<engine::BoxCollider>();
    overlay->SetAlpha(0.4f);
    // The second round proves that the overlay and its box are switched on again after having been
    // released once.
    for (int show = 0; show < 2; ++show) {
        admobInter.loaded = true;
        c.ShowInterAd({});
        EXPECT_TRUE(OverlayBlocks());
        EXPECT_TRUE(box.Enabled());
        admobInter.Finish(AdsResult::Watched);
        EXPECT_FALSE(OverlayBlocks());
        EXPECT_FALSE(box.Enabled());
        // The Watched report started the cool-down, 5 s in this fixture. Stepping 6 s gets past
        // it; otherwise the request of the second round would be refused.
        Step(settings->AdCoolDown + 1);  // past the cool-down
    }
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.4f);
}

TEST_F(AdsControllerShowTest, EveryRequestIsRefusedWhileAShowHasNotReported) {
    for (auto shown : kKinds) {
        SCOPED_TRACE(Name(shown));
        auto& c = Create();
        LoadAll();
        std::vector<AdsResult> first;
        Request(c, shown, [&](AdsResult r) { first.push_back(r); });
        ASSERT_TRUE(c.IsAdsShowing());
        EXPECT_EQ(eng.TimeScale(), 0.0);
        EXPECT_TRUE(OverlayBlocks());
        EXPECT_TRUE(first.empty());

        // Everything is loaded again so that the refusals below come from the running show and not
        // from a lack of ads.
        LoadAll();
        for (auto other : kKinds) {
            std::vector<AdsResult> reports;
            Request(c, other, [&](AdsResult r) { reports.push_back(r); });
            EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady})
                << "then " << Name(other);
            Request(c, other, {});  // an empty callback is refused just as quietly
        }
        // The shown kind keeps its count of 1 from the first request and the others stay at 0, so
        // none of the refused requests reached a source.
        for (auto k : kKinds) EXPECT_EQ(AdmobOf(k).shows(), k == shown ? 1 : 0);
        EXPECT_TRUE(c.IsAdsShowing()) << "state unchanged";
        EXPECT_EQ(eng.TimeScale(), 0.0);

        AdmobOf(shown).finish(AdsResult::Error);
        EXPECT_EQ(first, std::vector<AdsResult>{AdsResult::Error});
        EXPECT_FALSE(c.IsAdsShowing());
        // Cleaning up in this order lets the next round start fresh: the old controller goes
        // first, so the next Create gets a serving one, then the fakes are replaced so that their
        // show counts begin at 0 again.
        eng.GetScene().Destroy(c.Object());
        Step(0.1);
        ResetSources();
    }
}

TEST_F(AdsControllerTest, CallerCallbackRunsBeforeShowEnd) {
    auto& c = Create();
    admobInter.loaded = true;
    secondInter.loaded = true;
    std::vector<std::string> trace;
    c.ShowInterAd([&](AdsResult r) {
        trace.push_back(std::string("callback ") + ToString(r));
        trace.push_back(c.IsAdsShowing() ? "still showing" : "ended");
        trace.push_back(eng.TimeScale() == 0 ? "scale 0" : "scale moving");
        trace.push_back(OverlayBlocks() ? "blocking" : "not blocking");
        // Requested while the outer callback is still running. The show state has not been left
        // yet, so this is refused at once, and its entry lands in the trace before the outer
        // callback returns.
        c.ShowInterAd(
            [&](AdsResult nested) { trace.push_back(std::string("nested ") + ToString(nested)); });
    });
    admobInter.Finish(AdsResult::Watched);
    EXPECT_EQ(trace, (std::vector<std::string>{"callback Watched", "still showing", "scale 0",
                                               "blocking", "nested NotReady"}));
    // The second source was loaded and could have served the nested request, so a count of 0 shows
    // that the refusal came before the waterfall.
    EXPECT_EQ(secondInter.showCalls, 0);
    EXPECT_FALSE(c.IsAdsShowing());
    EXPECT_EQ(eng.TimeScale(), 1.0);
    EXPECT_FALSE(OverlayBlocks());
}

TEST_F(AdsControllerShowTest, TimeScaleIsOneAfterAnyShowWhateverItWasBefore) {
    const AdsResult results[] = {AdsResult::Watched, AdsResult::NotWatched, AdsResult::NotReady,
                                 AdsResult::Error};
    auto& c = Create();
    double before = 0.25;
    for (auto kind : kKinds) {
        for (auto result : results) {
            SCOPED_TRACE(::testing::Message() << Name(kind) << " " << ToString(result));
            // A Watched round leaves a 5 s cool-down behind; without this jump the next request
            // would be refused and the ASSERT below would fail.
            clock.Advance(60);  // past any cool-down
            eng.RunFrame();
            // Set after the frame and right before the request, so this is the scale the show
            // finds and must not bring back.
            eng.SetTimeScale(before);
            AdmobOf(kind).setLoaded(true);
            Request(c, kind, {});
            ASSERT_TRUE(c.IsAdsShowing());
            EXPECT_EQ(eng.TimeScale(), 0.0);
            AdmobOf(kind).finish(result);
            EXPECT_EQ(eng.TimeScale(), 1.0);
            EXPECT_FALSE(c.IsAdsShowing());
            EXPECT_FALSE(OverlayBlocks());
            // Alternates slow and fast scales. With four results per kind, Watched and NotReady
            // start from 0.25, NotWatched and Error from 3.0, and each must end at 1.0.
            before = before == 0.25 ? 3.0 : 0.25;
        }
    }
}

TEST_F(AdsControllerShowTest, OnlyWatchedStartsTheCoolDownForEveryKind) {
    struct Case {
        Kind shown;
        AdsResult result;
        Kind next;
        // True when the second request must be answered NotReady; false when it must start a show.
        bool refused;
    };
    std::vector<Case> cases;
    // Three shown kinds, three following kinds and three results give 27 cases, so a cool-down
    // started by one kind is also checked against the two others.
    for (auto shown : kKinds) {
        for (auto next : kKinds) {
            cases.push_back({shown, AdsResult::Watched, next, true});
            cases.push_back({shown, AdsResult::Error, next, false});
            cases.push_back({shown, AdsResult::NotReady, next, false});
        }
    }
    for (const auto& k : cases) {
        auto& c = Create();
        AdmobOf(k.shown).setLoaded(true);
        Request(c, k.shown, {});
        AdmobOf(k.shown).finish(k.result);
        // Only 1 s of the 5 s cool-down passes, so a cool-down that was started is still running
        // at the second request.
        Step(1.0);
        // Loaded after the first show has ended, so the source is ready even when both kinds are
        // the same.
        AdmobOf(k.next).setLoaded(true);
        std::vector<AdsResult> reports;
        Request(c, k.next, [&](AdsResult r) { reports.push_back(r); });
        const std::string label =
            std::string(Name(k.shown)) + " " + ToString(k.result) + " then " + Name(k.next);
        if (k.refused) {
            EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady}) << label;
            EXPECT_FALSE(c.IsAdsShowing()) << label;
            EXPECT_EQ(eng.TimeScale(), 1.0) << label;
        } else {
            EXPECT_TRUE(reports.empty()) << label << ": shown";
            EXPECT_TRUE(c.IsAdsShowing()) << label;
            // Ends the second show before its controller is destroyed; a show left open would keep
            // the time scale at 0 into the next case.
            AdmobOf(k.next).finish(AdsResult::Error);
        }
        eng.GetScene().Destroy(c.Object());
        Step(0.1);
        ResetSources();
    }
}

TEST_F(AdsControllerTest, CoolDownRunsOnRealTimeAndIsNotFrozenByTimeScaleZero) {
    auto& c = Create();
    admobInter.loaded = true;
    c.ShowInterAd({});
    admobInter.Finish(AdsResult::Watched);
    const double gameStart = eng.SinceStart();

    eng.SetTimeScale(0);  // e.g. something else stops scaled time
    admobInter.loaded = true;
    // 19 steps of 0.25 s give 4.75 s, just short of the 5 s cool-down. The step size is exact in
    // binary, so the twentieth step below lands on 5 s without rounding, and the cool-down must
    // count as over at that very point.
    for (int i = 0; i < 19; ++i) Step(0.25);  // 4.75 s of real time
    std::vector<AdsResult> reports;
    c.ShowInterAd([&](AdsResult r) { reports.push_back(r); });
    EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady});
    EXPECT_EQ(eng.SinceStart(), gameStart) << "scaled time stood still";

    Step(0.25);  // 5 s
    c.ShowInterAd([&](AdsResult r) { reports.push_back(r); });
    // The size stays 1 because the second request is being shown and has not reported yet; a
    // refusal would have added another NotReady.
    EXPECT_EQ(reports.size(), 1u) << "cool-down over: shown";
    EXPECT_TRUE(c.IsAdsShowing());
    EXPECT_EQ(admobInter.showCalls, 2);
}

TEST_F(AdsControllerTest, ZeroCoolDownLetsAdsFollowAtOnce) {
    // Must be set before Create, since the controller takes the cool-down length when it is
    // created.
    settings->AdCoolDown = 0;
    auto& c = Create();
    admobInter.loaded = true;
    c.ShowInterAd({});
    admobInter.Finish(AdsResult::Watched);
    admobAppOpen.loaded = true;
    // No time passes between the Watched report and this request, so even the shortest cool-down
    // would refuse it.
    c.ShowAppOpenAd({});
    EXPECT_EQ(admobAppOpen.showCalls, 1);
}

TEST_F(AdsControllerTest, CoolDownLengthIsTakenOnCreation) {
    auto& c = Create();
    settings->AdCoolDown = 0;  // later changes of the asset are not followed
    admobInter.loaded = true;
    c.ShowInterAd({});
    admobInter.Finish(AdsResult::Watched);
    admobInter.loaded = true;
    c.ShowInterAd({});
    // The controller still uses the 5 s it was created with, so the second request is refused. Had
    // it followed the asset down to 0, the count would be 2.
    EXPECT_EQ(admobInter.showCalls, 1);
}

TEST_F(AdsControllerTest, EmptyCallbackStillShowsAndEndsTheShow) {
    auto& c = Create();
    admobReward.loaded = true;
    c.ShowRewardAd({});
    EXPECT_EQ(admobReward.showCalls, 1);
    EXPECT_TRUE(c.IsAdsShowing());
    admobReward.Finish(AdsResult::Watched);
    EXPECT_FALSE(c.IsAdsShowing());
    // The running timer shows that the Watched result is processed in full even though there is no
    // caller to tell.
    EXPECT_FALSE(c.Timer()->IsTimerEnd());
}

TEST_F(AdsControllerTest, WaterfallsTryAdmobFirstAndTheSecondNetworkWhenAdmobHasNone) {
    auto& c = Create();
    secondInter.loaded = true;
    c.ShowInterAd({});
    EXPECT_EQ(secondInter.showCalls, 1);
    // Error starts no cool-down, so the next request can follow immediately; Watched here would
    // have it refused.
    secondInter.Finish(AdsResult::Error);
    admobInter.loaded = secondInter.loaded = true;
    c.ShowInterAd({});
    EXPECT_EQ(admobInter.showCalls, 1);
    EXPECT_TRUE(secondInter.loaded) << "kept for a later request";
}

TEST_F(AdsControllerTest, BannerWishBeforeConsentIsAppliedToTheFirstLoadedBanner) {
    auto& c = Create(/*fill=*/false);
    // No banner exists yet, so these wishes can just be remembered. The last one wins: the first
    // banner to load gets a single Hide, not a replay of all three calls.
    c.HideBanner();
    c.ShowBanner();
    c.HideBanner();
    c.StartLoadingAds();
    c.StartLoadingAds();  // consent ends once; a repeat adds nothing twice
    EXPECT_EQ(sources->fills, 1);
    // The second network's banner loads first and so becomes the one that is shown and hidden from
    // here on, despite AdMob coming first in the source list.
    secondBanner.Load();
    EXPECT_EQ(secondBanner.calls, std::vector<std::string>{"Hide"});
    c.ShowBanner();
    EXPECT_TRUE(secondBanner.visible);
    admobBanner.Load();
    // This banner is hidden on loading even though the current wish is to show, because another
    // banner already holds the place.
    EXPECT_EQ(admobBanner.calls, std::vector<std::string>{"Hide"})
        << "a later banner does not show over the first";
    c.HideBanner();
    EXPECT_FALSE(admobBanner.visible);
    EXPECT_FALSE(secondBanner.visible);
}

TEST_F(AdsControllerTest, BannerIsNotSubjectToTheCoolDownOrTheShowState) {
    auto& c = Create();
    admobBanner.Load();
    admobInter.loaded = true;
    c.ShowInterAd({});
    // The interstitial has not reported yet, so this call falls inside the show state; the
    // ShowBanner below comes right after the Watched report, inside the cool-down.
    c.HideBanner();
    EXPECT_FALSE(admobBanner.visible);
    admobInter.Finish(AdsResult::Watched);
    c.ShowBanner();
    EXPECT_TRUE(admobBanner.visible);
}

TEST_F(AdsControllerTest, FailingCallerCallbackStillEndsTheShow) {
    auto& c = Create();
    admobInter.loaded = true;
    c.ShowInterAd([](AdsResult) { throw std::runtime_error("caller failed"); });
    // The caller's exception travels out through the source's report. The checks below need the
    // controller to finish the show and start the cool-down all the same, or time would stay
    // frozen.
    EXPECT_THROW(admobInter.Finish(AdsResult::Watched), std::runtime_error);
    EXPECT_FALSE(c.IsAdsShowing());
    EXPECT_EQ(eng.TimeScale(), 1.0);
    EXPECT_FALSE(c.Timer()->IsTimerEnd()) << "the watched ad still starts the cool-down";
}

TEST_F(AdsControllerTest, SourceFailingToShowReportsErrorAndLeavesTheShowState) {
    auto& c = Create();
    admobAppOpen.loaded = true;
    admobAppOpen.throwOnShow = true;
    std::vector<AdsResult> reports;
    c.ShowAppOpenAd([&](AdsResult r) { reports.push_back(r); });
    // The exception from the source does not reach the requester. It is logged and turned into one
    // Error report, delivered before the request returns.
    EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::Error});
    EXPECT_FALSE(c.IsAdsShowing());
    EXPECT_EQ(eng.TimeScale(), 1.0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "source failed"));

    // Neither the controller nor the app-open waterfall is left stuck.
    admobAppOpen.throwOnShow = false;
    admobAppOpen.loaded = true;
    c.ShowAppOpenAd({});
    // The fake counts the attempt that threw as well, so the successful second show makes 2.
    EXPECT_EQ(admobAppOpen.showCalls, 2);
    EXPECT_TRUE(c.IsAdsShowing());
}

TEST_F(AdsControllerTest, SecondReportOfASourceDoesNotEndALaterShow) {
    auto& c = Create();
    admobInter.loaded = true;
    c.ShowInterAd({});
    // Copied before Finish, so that the test can call the first show's callback again later.
    auto stray = admobInter.kept;  // a faulty source keeps its callback after reporting
    // Error and not Watched, so that no cool-down stands in the way of the second show.
    admobInter.Finish(AdsResult::Error);
    secondInter.loaded = true;
    c.ShowInterAd({});
    ASSERT_TRUE(c.IsAdsShowing());
    // This late report belongs to the show that has already ended. It must be dropped, as
    // otherwise it would end the second show while its ad is still on screen.
    stray(AdsResult::Watched);
    EXPECT_TRUE(c.IsAdsShowing());
    EXPECT_EQ(eng.TimeScale(), 0.0);
}

TEST_F(AdsControllerTest, MissingSettingsAreLoggedAndEveryRequestIsRefused) {
    // Cleared after SetUp, which still writes to the settings, and before Create, which passes the
    // null pointer on to the controller.
    settings = nullptr;
    auto& c = Create();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Exception, "AdsController has no ad settings"));
    admobInter.loaded = true;
    std::vector<AdsResult> reports;
    c.ShowInterAd([&](AdsResult r) { reports.push_back(r); });
    EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady});
    EXPECT_EQ(admobInter.showCalls, 0);
}

TEST_F(AdsControllerTest, ReportArrivingAfterTheControllerIsGoneStillEndsTheShow) {
    auto& c = Create();
    admobInter.loaded = true;
    std::vector<AdsResult> reports;
    c.ShowInterAd([&](AdsResult r) { reports.push_back(r); });
    eng.GetScene().Destroy(c.Object());
    Step(0.1);
    EXPECT_FALSE(AdsController::Instance());
    // Destroying the controller does not end the show: time stays frozen until the source reports.
    // The report must therefore work without the controller, still reaching the caller, restoring
    // the time scale and releasing the overlay, which lives on an object of its own.
    EXPECT_EQ(eng.TimeScale(), 0.0);
    admobInter.Finish(AdsResult::Watched);
    EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::Watched});
    EXPECT_EQ(eng.TimeScale(), 1.0);
    EXPECT_FALSE(OverlayBlocks());
}

// What an app-open source answers, as the start's bar sees it.
enum class Source { Loaded, LoadedLast, Loading, Stopped };

TEST_F(AdsControllerTest, AnAppOpenAdCanComeOnlyOnlineWithASourceLoadedOrStillLoading) {
    struct Case {
        const char* name;
        bool networks;      // false: no network side (--ads none)
        bool consentEnded;  // the waterfalls are filled
        bool online;
        std::vector<Source> sources;
        bool expected;
    };
    using enum Source;
    // Being offline or having no network side rules an ad out in every row. With both present,
    // pending consent is enough for a yes, even with a stopped source. Once consent has ended, one
    // source that is loaded or may still load suffices: {Stopped, Loading} gives true, {Stopped,
    // Stopped} gives false.
    const Case cases[] = {
        {"consent still pending", true, false, true, {Stopped}, true},
        {"consent pending offline", true, false, false, {Loading}, false},
        {"a loaded source", true, true, true, {Loaded}, true},
        {"a loaded source that will not load again", true, true, true, {LoadedLast}, true},
        {"a source still loading", true, true, true, {Loading}, true},
        {"the only source stopped (no fill)", true, true, true, {Stopped}, false},
        {"every source stopped", true, true, true, {Stopped, Stopped}, false},
        {"the second one still loading", true, true, true, {Stopped, Loading}, true},
        {"no app-open source at all", true, true, true, {}, false},
        {"offline with a loaded source", true, true, false, {Loaded}, false},
        {"no networks", false, true, true, {}, false},
        {"no networks, consent never runs", false, false, true, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Held through pointers because the source list below keeps raw addresses, which must not
        // move when this vector grows.
        std::vector<std::unique_ptr<FakeAppOpenAd>> appOpen;
        sources->appOpen.clear();
        for (Source state : k.sources) {
            auto& source = *appOpen.emplace_back(std::make_unique<FakeAppOpenAd>());
            // The two flags are independent. LoadedLast is loaded but will not load again, Loading
            // is the reverse, Loaded sets both and Stopped neither.
            source.loaded = state == Loaded || state == LoadedLast;
            source.mayStillLoad = state == Loaded || state == Loading;
            sources->appOpen.push_back(&source);
        }
        // An empty factory leaves the controller without a network side. It has to be set before
        // Create, which builds the controller.
        if (!k.networks) AdsController::SetNetworksFactory({});
        fakes::FakeReachability reachability(k.online
                                                 ? platform::NetworkReachability::ViaLocalNetwork
                                                 : platform::NetworkReachability::NotReachable);
        engine::Container container;
        container.Bind<platform::Reachability>(reachability);
        // Created without filling, so that consent is still pending; StartLoadingAds below ends it
        // just for the cases that ask for it.
        auto& c = Create(false);
        c.Inject(container);
        if (k.consentEnded) c.StartLoadingAds();
        EXPECT_EQ(c.CanAppOpenAdCome(), k.expected);
        // Nothing is shown by asking.
        for (const auto& source : appOpen) EXPECT_EQ(source->showCalls, 0);
        // The controller is destroyed before the reachability fake, the container and the sources
        // of this round go out of scope.
        eng.GetScene().Destroy(c.Object());
        Step(0.1);
        // Puts back a factory like the one from SetUp, since a case without networks replaced it.
        // The captured shared pointer keeps the source lists alive as long as the factory.
        AdsController::SetNetworksFactory(
            [s = sources] { return std::make_unique<FakeNetworks>(s); });
    }
}

// Asks one controller repeatedly while its surroundings change, so an answer computed once and
// kept would fail here.
TEST_F(AdsControllerTest, TheAnswerFollowsTheSourcesAndTheNetworkAsTheyChange) {
    fakes::FakeReachability reachability;
    engine::Container container;
    container.Bind<platform::Reachability>(reachability);
    auto& c = Create(false);
    c.Inject(container);
    EXPECT_TRUE(c.CanAppOpenAdCome()) << "consent pending";
    c.StartLoadingAds();
    EXPECT_TRUE(c.CanAppOpenAdCome()) << "loading";
    reachability.Set(platform::NetworkReachability::NotReachable);
    EXPECT_FALSE(c.CanAppOpenAdCome()) << "offline";
    reachability.Set(platform::NetworkReachability::ViaCarrier);
    EXPECT_TRUE(c.CanAppOpenAdCome()) << "back on the carrier";
    // This is the single app-open source of the fixture and it is not loaded, so once it can no
    // longer load, nothing is left to wait for.
    admobAppOpen.mayStillLoad = false;
    EXPECT_FALSE(c.CanAppOpenAdCome()) << "no fill";
}

// Inject is not called here, so the controller has no reachability to ask. That must not count as
// being offline.
TEST_F(AdsControllerTest, WithoutReachabilityTheSourcesDecide) {
    auto& c = Create();
    EXPECT_TRUE(c.CanAppOpenAdCome());
    admobAppOpen.mayStillLoad = false;
    EXPECT_FALSE(c.CanAppOpenAdCome());
}

TEST_F(AdsControllerTest, AControllerThatIsNotServingSaysNoAdCanCome) {
    auto& first = Create();
    // Uses the same settings and overlay as the first controller, so the differing answers come
    // from which of the two is serving.
    auto& second = eng.GetScene().CreateObject("Ads2").AddComponent<AdsController>(
        settings, engine::Ref<engine::CanvasGroup>(overlay));
    ASSERT_FALSE(second.IsServing());
    EXPECT_TRUE(first.CanAppOpenAdCome());
    EXPECT_FALSE(second.CanAppOpenAdCome());
}

}  // namespace
