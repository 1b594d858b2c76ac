/*
 * Follows the AdMob banner unit from its first load through failure, retry and replacement, with
 * and without a waterfall to tell it whether to be visible. Reports raised by the fake view are
 * acted on in the next frame, so tests can place other steps between a report and its delivery.
 * Waiting times are measured on the manual clock.
 */
#include <gtest/gtest.h>

#include "admob_fixture.h"
#include "ads/ad_waterfalls.h"

using namespace app;
using namespace app::testing;

namespace {

class AdmobBannerTest : public AdmobTest {
  protected:
    std::shared_ptr<fakes::FakeBannerViewAd> View() { return sdk.LastBanner(); }
    // Counts view creations by the recorded calls that start with "banner ", so a replacement
    // raises the number even when the new view reuses an address.
    int Views() const {
        int n = 0;
        for (const auto& c : sdk.Calls()) n += c.rfind("banner ", 0) == 0;
        return n;
    }
};

TEST_F(AdmobBannerTest, LoadedReportReachesTheWaterfallOnTheMainThreadOnce) {
    auto& c = Started();
    BannerAdWaterfall waterfall;
    waterfall.AddLastToWaterfall(c.BannerAd());
    auto view = View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->loads, 1);
    fakes::OnWorkerThread([&] { view->RaiseLoaded(); });
    // Still null: the report came on a worker thread and waits for the frame.
    EXPECT_EQ(waterfall.FirstLoadedBanner(), nullptr);
    Frame();
    EXPECT_EQ(waterfall.FirstLoadedBanner(), &c.BannerAd());
    EXPECT_TRUE(view->visible);  // the waterfall wants it shown until told otherwise
    // The handler is dropped after the first success, so a view cannot report itself loaded twice.
    EXPECT_FALSE(view->HasLoadedHandler());
    EXPECT_FALSE(c.BannerAd().IsLoading());
}

TEST_F(AdmobBannerTest, LoadedWhileHiddenIsHiddenAtOnce) {
    auto& c = Started();
    BannerAdWaterfall waterfall;
    waterfall.Hide();
    waterfall.AddLastToWaterfall(c.BannerAd());
    // Makes the view visible first, so that finding it hidden later proves the unit hid it.
    View()->Show();  // whatever the view did by itself
    View()->RaiseLoaded();
    Frame();
    EXPECT_FALSE(View()->visible);
    waterfall.Show();
    EXPECT_TRUE(View()->visible);
}

TEST_F(AdmobBannerTest, FailureReplacesTheViewAfterTheDelayAndASuccessResetsIt) {
    auto& c = Started();
    auto first = View();
    fakes::OnWorkerThread([&] { first->RaiseFailed(2, "Network error."); });
    // A frame of zero seconds delivers the failure without moving the clock, so the wait is
    // measured from its very start.
    Frame(0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info,
                              "Admob banner ad LoadAdError message is Network error."));
    auto waited = SecondsUntil([&] { return Views() == 2; });
    ASSERT_TRUE(waited);
    // SecondsUntil() moves in steps of 0.05 s and can overshoot by one step, hence the tolerance
    // of 0.051.
    EXPECT_NEAR(*waited, 2.0, 0.051);
    EXPECT_TRUE(first->destroyed);
    auto second = View();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->loads, 1);
    second->RaiseLoaded();
    Frame();
    // After the success the next failure waits 2 s again.
    second->RaiseFailed(2, "Network error.");
    Frame(0);
    waited = SecondsUntil([&] { return Views() == 3; });
    ASSERT_TRUE(waited);
    EXPECT_NEAR(*waited, 2.0, 0.051);
    // One and not two: the success in between set the count back, otherwise this wait would have
    // been longer than 2 s.
    EXPECT_EQ(c.BannerAd().RetryDelayer().RetryAttempt(), 1);
}

TEST_F(AdmobBannerTest, AReportOfAReplacedViewIsIgnoredEvenAtTheSameAddress) {
    // With addresses reused, comparing view pointers could not tell the old view's report from the
    // new one's.
    sdk.reuseDestroyedBannerViews = true;
    auto& c = Started();
    auto first = View();
    first->RaiseLoaded();
    Frame();
    ASSERT_FALSE(c.BannerAd().IsLoading());
    // The old view's failure is on its way to the main thread when the unit replaces it.
    first->RaiseFailed(2, "Network error.");
    // Replaces the view before the frame, so the old failure is delivered while the new view is
    // loading. It must neither end that load nor be logged.
    c.BannerAd().LoadAd();
    ASSERT_EQ(View().get(), first.get()) << "the new view has the old one's address";
    ASSERT_TRUE(c.BannerAd().IsLoading());
    Frame();
    EXPECT_TRUE(c.BannerAd().IsLoading()) << "the new view has not answered yet";
    EXPECT_FALSE(log->Contains(engine::LogLevel::Info,
                               "Admob banner ad LoadAdError message is Network error."));
    // Its own answer still counts.
    View()->RaiseLoaded();
    Frame();
    EXPECT_FALSE(c.BannerAd().IsLoading());
}

TEST_F(AdmobBannerTest, NoFillKeepsTheViewAndStopsTheUnit) {
    auto& c = Started();
    auto view = View();
    view->RaiseFailed(3, "No fill.");
    Frame();
    EXPECT_TRUE(c.BannerAd().IsRecieveNoFill());
    // Twenty seconds is far beyond the first retry delay of 2 s, so a retry would show up as a
    // second view.
    EXPECT_FALSE(SecondsUntil([&] { return Views() > 1; }, 20));
    EXPECT_FALSE(view->destroyed);
    EXPECT_TRUE(c.BannerAd().HoldsView());
}

TEST_F(AdmobBannerTest, EmptyIdCreatesNoViewAndShowHideDoNothing) {
    // Cleared before Started(), so the very first load already finds no id. Show() and Hide() must
    // then cope without a view.
    parameters->Keys.BannerAdId = "";
    auto& c = Started();
    EXPECT_EQ(Views(), 0);
    c.BannerAd().Show();
    c.BannerAd().Hide();
    EXPECT_FALSE(c.BannerAd().HoldsView());
}

}  // namespace
