// The native unit: guards, one loader per request, the queue of loaded ads and the list of
// waiting views, their pairing, no fill and the retry delays.
#include <gtest/gtest.h>

#include <thread>

#include "engine/ui/ui.h"
#include "native_ads_fixture.h"

namespace app::testing {
namespace {

using fakes::FakeNativeAd;

// Adds nothing to the fixture but gives these tests their own suite name and LoadGuards a base.
class NativeAdControllerTest : public NativeAdsTest {};

TEST_F(NativeAdControllerTest, LoaderEventsFromAWorkerThreadReachTheViewOnTheMainThread) {
    auto& view = NewView();
    Controller().LoadAd();
    Step();
    ASSERT_EQ(network->Loaders().size(), 1u);
    EXPECT_TRUE(Controller().IsLoading());
    auto ad = FakeNativeAd::Full("From a worker");
    std::thread worker([&] { network->LastLoader()->RaiseLoaded(ad); });
    // Joined before the checks, so the event has been fully raised by then. That the view is still
    // empty shows that it was queued for the main thread, not that it came late.
    worker.join();
    EXPECT_FALSE(view.IsFilled()) << "nothing happens off the main thread";
    EXPECT_TRUE(Controller().IsLoading());
    Step();
    EXPECT_TRUE(view.IsFilled());
    EXPECT_EQ(Element(view, "Headline").GetComponent<engine::Text>()->GetText(), "From a worker");
    EXPECT_EQ(network->Loaders().size(), 2u) << "the pairing loads a replacement";
}

TEST_F(NativeAdControllerTest, AViewThatComesWhileAnAdWaitsIsFilledOnItsFirstFrame) {
    Controller().LoadAd();
    // LoadAd makes its loader within the call, so LastLoader can be used without a frame in
    // between. The raised ad is handled in the next Step.
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full("Waiting"));
    Step();
    EXPECT_TRUE(Controller().HasFreeLoadedNativeAd());
    EXPECT_EQ(network->Loaders().size(), 1u) << "no load while an ad waits and no view does";

    auto& view = NewView();
    auto& group = *view.Object().GetComponent<engine::CanvasGroup>();
    Step();
    EXPECT_TRUE(view.IsFilled());
    EXPECT_EQ(group.Alpha(), 1.0f) << "never shown in its loading state for a frame";
    EXPECT_FALSE(Controller().HasFreeLoadedNativeAd());
    EXPECT_EQ(network->Loaders().size(), 2u) << "a new load starts at once";
}

// Waiting views are served last in, first out. With first and then second registered, "One" goes
// to second and "Two" to first.
TEST_F(NativeAdControllerTest, TheViewRegisteredLastGetsTheFirstAd) {
    auto& first = NewView();
    auto& second = NewView();
    Controller().LoadAd();
    Step();
    EXPECT_EQ(Controller().FreeContainerCount(), 2u);
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full("One"));
    Step();
    EXPECT_TRUE(second.IsFilled());
    EXPECT_FALSE(first.IsFilled());
    // By now LastLoader is the replacement made when "One" was paired, not the loader used above.
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full("Two"));
    Step();
    EXPECT_EQ(Element(second, "Headline").GetComponent<engine::Text>()->GetText(), "One");
    EXPECT_EQ(Element(first, "Headline").GetComponent<engine::Text>()->GetText(), "Two");
}

TEST_F(NativeAdControllerTest, AViewDestroyedWhileWaitingLeavesTheList) {
    auto& first = NewView();
    auto& second = NewView();
    Step();
    // The second view is the one destroyed because the last registered is served first: had it
    // stayed in the list, the ad below would have gone to it and left the first view empty.
    Scene().Destroy(second.Object());
    Step();
    EXPECT_EQ(Controller().FreeContainerCount(), 1u);
    Controller().LoadAd();
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full("For the first"));
    Step();
    EXPECT_TRUE(first.IsFilled());

    // With no view left the next ad waits in the queue.
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full("Kept"));
    Step();
    EXPECT_TRUE(Controller().HasFreeLoadedNativeAd());
}

// Each case breaks one condition and keeps the other two good: a pool of at least one, an ad id
// that is not empty, and a network that has started.
struct GuardCase {
    const char* name;
    const char* adId;
    int poolSize;
    bool initialized;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadGuards : public NativeAdControllerTest,
                   public ::testing::WithParamInterface<GuardCase> {};

TEST_P(LoadGuards, NoLoadAndEveryViewStaysLoading) {
    // Both network settings are in place before the controller is made again, so the case holds
    // from its construction on.
    network->poolSize = GetParam().poolSize;
    network->initialized = GetParam().initialized;
    RecreateController(GetParam().adId);
    auto& view = NewView();
    Controller().LoadAd();
    // 20 frames of 0.5 s make 10 s, longer than the longest retry delay of 8 s, so a retry planned
    // in spite of the guard would show up as a loader.
    Frames(20, 0.5);
    EXPECT_TRUE(network->Loaders().empty());
    EXPECT_FALSE(view.IsFilled());
    // A view in its loading state is fully transparent; a filled one has an alpha of 1.
    EXPECT_EQ(view.Object().GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Native, LoadGuards,
                         ::testing::Values(GuardCase{"PoolSizeZero", "native-id", 0, true},
                                           GuardCase{"EmptyId", "", 3, true},
                                           GuardCase{"NotStarted", "native-id", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeAdControllerTest, EveryPoolSizeOfOneOrMoreHoldsOneAdAtMost) {
    for (int pool : {1, 2, 5}) {
        network->poolSize = pool;
        RecreateController("native-id");
        // The network keeps the loaders of earlier rounds, so each round counts from here.
        const auto before = network->Loaders().size();
        Controller().LoadAd();
        Controller().LoadAd();  // one on its way: refused
        network->LastLoader()->RaiseLoaded(FakeNativeAd::Full());
        Step();
        Controller().LoadAd();  // only a pairing or a retry loads again
        Step();
        // One ad is raised in each round and no view is there to take it, so one stays free for
        // every pool size.
        EXPECT_EQ(Controller().FreeLoadedNativeCount(), 1u) << "pool " << pool;
        // The three LoadAd calls of a round make one loader with a pool of 1 and two with a pool
        // of 2 or 5.
        EXPECT_EQ(network->Loaders().size() - before, pool == 1 ? 1u : 2u) << "pool " << pool;
    }
}

TEST_F(NativeAdControllerTest, NoFillStopsNativeAdsForGood) {
    auto& view = NewView();
    Controller().LoadAd();
    network->LastLoader()->RaiseFailed(3, "No fill.");
    Step();
    EXPECT_TRUE(Controller().IsRecieveNoFill());
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Info, "Admob native ad LoadAdError message is No fill."));
    // 40 frames of 0.5 s make 20 s, well past the longest retry delay. Neither that time nor the
    // explicit LoadAd after it may add a second loader.
    Frames(40, 0.5);
    Controller().LoadAd();
    EXPECT_EQ(network->Loaders().size(), 1u);
    EXPECT_FALSE(view.IsFilled());
}

TEST_F(NativeAdControllerTest, FailedLoadsRetryAfterTwoFourEightEightSecondsThenTwoAgain) {
    Controller().LoadAd();
    std::vector<double> waits;
    // Fails the newest loader and measures the simulated time until another appears. It needs a
    // loader still in flight, which the previous retry leaves behind on each round.
    auto failAndMeasure = [&] {
        network->LastLoader()->RaiseFailed(2, "Network error.");
        Step();
        // Counted after the frame that handles the failure, so only a loader made by the delayed
        // retry ends the loop.
        const auto before = network->Loaders().size();
        double waited = 0;
        // The 20 s limit turns a retry that never comes into a failed comparison instead of an
        // endless loop.
        while (network->Loaders().size() == before && waited < 20) {
            run->Step(0.05);
            waited += 0.05;
        }
        waits.push_back(waited);
    };
    for (int i = 0; i < 4; ++i) failAndMeasure();
    ASSERT_EQ(waits.size(), 4u);
    const double expected[] = {2, 4, 8, 8};
    // The delay doubles from 2 s and stops growing at 8 s. Time is measured in steps of 0.05 s, so
    // the tolerance allows for about two of them.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(waits[i], expected[i], 0.11) << "retry " << i;
    network->LastLoader()->RaiseLoaded(FakeNativeAd::Full());
    Step();
    // A successful load resets the attempts, which is why the next failure waits 2 s and not
    // another 8 s.
    EXPECT_EQ(Controller().RetryDelayer().RetryAttempt(), 0);
    // The ad waits; a view takes it and the replacement load fails: 2 s again.
    NewView();
    // This frame pairs the view with the waiting ad and so creates the replacement loader. Without
    // it failAndMeasure would fail the loader that has already delivered its ad.
    Step();
    failAndMeasure();
    EXPECT_NEAR(waits.back(), 2, 0.11);
}

}  // namespace
}  // namespace app::testing
