/*
 * Checks how the waterfalls choose among ad sources, using fakes that count calls and report when
 * told to. The full-screen kinds share typed tests: sources are asked in the order added, the
 * first loaded one shows, and its result goes to the caller unchanged. The app-open kind also
 * holds a mark from the show until its report and refuses other shows meanwhile. The banner kind
 * keeps a show or hide wish and applies it as banners report; the first to report is the one that
 * may be visible, whatever its position.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_waterfalls.h"
#include "fake_ads.h"

using namespace app;
using namespace app::testing;

namespace {

// ---- full-screen selection, the same for the three kinds ----

template <class W>
struct KindOf;
// The primary template has no body, so adding a waterfall to the type list without its own entry
// here fails to compile.
template <>
struct KindOf<InterAdWaterfall> {
    using Source = FakeInterAd;
};
template <>
struct KindOf<RewardAdWaterfall> {
    using Source = FakeRewardAd;
};
template <>
struct KindOf<AppOpenAdWaterfall> {
    using Source = FakeAppOpenAd;
};

// Holds nothing, but TYPED_TEST needs a class template to run once per waterfall type.
template <class W>
class FullScreenWaterfallTest : public ::testing::Test {};
using Waterfalls = ::testing::Types<InterAdWaterfall, RewardAdWaterfall, AppOpenAdWaterfall>;
TYPED_TEST_SUITE(FullScreenWaterfallTest, Waterfalls);

TYPED_TEST(FullScreenWaterfallTest, FirstLoadedSourceServesAndThoseBehindAreNotAsked) {
    using Source = typename KindOf<TypeParam>::Source;
    struct Case {
        std::vector<bool> loaded;
        // Index of the source that must show; empty when the caller must get NotReady.
        std::optional<std::size_t> chosen;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},              // empty, before consent
        {{false, false}, std::nullopt},  // nothing loaded
        {{true, true}, 0},               // both loaded: the first network wins
        {{false, true}, 1},              // first not loaded: the second is shown
        {{true, false}, 0},              //
        {{false, false, true}, 2},       // order is the order added
    };
    for (const auto& c : cases) {
        std::vector<Source> sources;
        sources.reserve(c.loaded.size());
        for (bool l : c.loaded) sources.emplace_back(l);
        TypeParam waterfall;
        // Added after the vector is complete, because the waterfall works on the sources in place
        // and a growing vector would move them.
        for (auto& s : sources) waterfall.AddLastToWaterfall(s);

        const std::string label = "case with " + std::to_string(c.loaded.size()) + " sources";
        EXPECT_EQ(waterfall.IsLoaded(), c.chosen.has_value()) << label;
        // The IsLoaded call above has asked the sources too. The counters start again so that they
        // measure ShowAd alone.
        for (auto& s : sources) s.loadedQueries = 0;

        std::vector<AdsResult> reports;
        waterfall.ShowAd([&](AdsResult r) { reports.push_back(r); });

        for (std::size_t i = 0; i < sources.size(); ++i) {
            const bool shown = c.chosen && *c.chosen == i;
            EXPECT_EQ(sources[i].showCalls, shown ? 1 : 0) << label << " source " << i;
            // Nothing behind the chosen source is asked.
            const bool asked = !c.chosen || i <= *c.chosen;
            // With {false, true}, both sources are asked once and the second shows. With {true,
            // true}, the first is asked and the second not at all.
            EXPECT_EQ(sources[i].loadedQueries, asked ? 1 : 0) << label << " source " << i;
            EXPECT_EQ(sources[i].loadCalls, 0) << "waterfalls never load";
        }
        if (c.chosen) {
            EXPECT_TRUE(reports.empty()) << label << ": the source reports later";
            sources[*c.chosen].Finish(AdsResult::Watched);
            EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::Watched}) << label;
            // A source left behind the chosen one keeps its ad for a later request.
            for (std::size_t i = *c.chosen + 1; i < sources.size(); ++i) {
                EXPECT_EQ(sources[i].loaded, c.loaded[i]) << label;
            }
        } else {
            // With no source to wait for, the report comes inside ShowAd itself.
            EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady}) << label;
        }
    }
}

TYPED_TEST(FullScreenWaterfallTest, EmptyCallbackIsAllowed) {
    using Source = typename KindOf<TypeParam>::Source;
    TypeParam empty;
    // The waterfall has NotReady to report here and must notice that there is no callback.
    empty.ShowAd({});  // nothing to report to, and nothing breaks

    Source source(true);
    TypeParam waterfall;
    waterfall.AddLastToWaterfall(source);
    waterfall.ShowAd({});
    EXPECT_EQ(source.showCalls, 1);
    // The other place where an empty callback could be called: a source's report arrives after
    // ShowAd has returned.
    source.Finish(AdsResult::Watched);
}

TYPED_TEST(FullScreenWaterfallTest, ResultsPassThroughUnchanged) {
    using Source = typename KindOf<TypeParam>::Source;
    for (auto result : {AdsResult::Watched, AdsResult::NotReady, AdsResult::Error}) {
        // A new source and waterfall for each result, so no state is carried over from the show
        // before.
        Source source(true);
        TypeParam waterfall;
        waterfall.AddLastToWaterfall(source);
        std::vector<AdsResult> reports;
        waterfall.ShowAd([&](AdsResult r) { reports.push_back(r); });
        source.Finish(result);
        EXPECT_EQ(reports, std::vector<AdsResult>{result}) << ToString(result);
    }
}

// ---- app-open: one show at a time ----

TEST(AppOpenAdWaterfallTest, RefusesSilentlyWhileItsShowHasNotReported) {
    FakeAppOpenAd first(true);
    AppOpenAdWaterfall waterfall;
    waterfall.AddLastToWaterfall(first);
    EXPECT_TRUE(waterfall.IsAppOpenClosed());

    std::vector<std::string> trace;
    waterfall.ShowAd([&](AdsResult r) {
        // Notes the state seen from inside the callback, which shows whether the release comes
        // before or after it.
        trace.push_back(std::string("caller ") + ToString(r) +
                        (waterfall.IsAppOpenClosed() ? " closed" : " open"));
    });
    EXPECT_FALSE(waterfall.IsAppOpenClosed());

    // Without this the second show could be refused for want of an ad, and the test would say
    // nothing about the open show.
    first.loaded = true;  // loaded again, but the earlier show has not reported
    bool called = false;
    waterfall.ShowAd([&](AdsResult) { called = true; });
    EXPECT_FALSE(called) << "nothing is reported to the refused caller";
    EXPECT_EQ(first.showCalls, 1);

    first.Finish(AdsResult::Error);
    // The caller's callback runs before the release.
    EXPECT_EQ(trace, std::vector<std::string>{"caller Error open"});
    EXPECT_TRUE(waterfall.IsAppOpenClosed()) << "released whatever the result";

    // The ad set as loaded above is still there, so this show is served: an Error result does not
    // leave the waterfall locked.
    waterfall.ShowAd({});
    EXPECT_EQ(first.showCalls, 2);
}

// The report arrives while the waterfall is still inside the source's ShowAd. The mark must
// therefore be set before the source is called; set afterwards, it would stay on with no report
// left to clear it.
TEST(AppOpenAdWaterfallTest, SourceReportingAtOnceReleasesAtOnce) {
    // Loaded when asked, but unable to show when told to: it reports NotReady at once.
    struct Flaky : FakeAppOpenAd {
        // The base object holds no loaded ad, so its ShowAd reports NotReady although the
        // waterfall was told that one is ready.
        bool IsLoaded() const override { return true; }
    } source;
    AppOpenAdWaterfall waterfall;
    waterfall.AddLastToWaterfall(source);
    std::vector<AdsResult> reports;
    waterfall.ShowAd([&](AdsResult r) { reports.push_back(r); });
    EXPECT_EQ(reports, std::vector<AdsResult>{AdsResult::NotReady});
    EXPECT_TRUE(waterfall.IsAppOpenClosed());
}

TEST(AppOpenAdWaterfallTest, ThrowingCallerStillReleases) {
    FakeAppOpenAd source(true);
    AppOpenAdWaterfall waterfall;
    waterfall.AddLastToWaterfall(source);
    // The release follows the callback, so it must also happen when the callback is left by an
    // exception; otherwise no later app-open ad could show.
    waterfall.ShowAd([](AdsResult) { throw std::runtime_error("caller failed"); });
    // The error is not swallowed: it travels through the waterfall to whoever delivered the
    // report.
    EXPECT_THROW(source.Finish(AdsResult::Watched), std::runtime_error);
    EXPECT_TRUE(waterfall.IsAppOpenClosed());
}

TEST(AppOpenAdWaterfallTest, CallbackOutlivingTheWaterfallIsHarmless) {
    FakeAppOpenAd source(true);
    bool called = false;
    {
        AppOpenAdWaterfall waterfall;
        waterfall.AddLastToWaterfall(source);
        waterfall.ShowAd([&](AdsResult) { called = true; });
    }
    // The source still holds the callback from a waterfall that no longer exists. It must leave
    // that waterfall alone and still pass the result to the caller.
    source.Finish(AdsResult::Watched);
    EXPECT_TRUE(called);
}

// ---- banner: the first-loaded rule ----

TEST(BannerAdWaterfallTest, WishIsRecordedBeforeAnyBannerAndStartsAsShow) {
    FakeBannerAd admob("admob"), second("second");
    BannerAdWaterfall waterfall;
    EXPECT_TRUE(waterfall.IsShow());
    // Called before there is a banner, and again after two are added but not loaded: the wish
    // changes and no banner is touched.
    waterfall.Hide();
    waterfall.Show();
    waterfall.AddLastToWaterfall(admob);
    waterfall.AddLastToWaterfall(second);
    waterfall.Hide();
    EXPECT_FALSE(waterfall.IsShow());
    EXPECT_TRUE(admob.calls.empty());
    EXPECT_TRUE(second.calls.empty());
    EXPECT_EQ(waterfall.FirstLoadedBanner(), nullptr);
}

// Show goes to the first loaded banner alone, while Hide goes to all loaded ones. In "A H B S H"
// the second banner is hidden at its report, left out by S and hidden again by the last H, giving
// Hide, Hide.
TEST(BannerAdWaterfallTest, LoadedBannersFollowTheWishAtTheirReport) {
    struct Case {
        std::string name;
        std::vector<std::string> steps;  // "H"/"S" waterfall Hide/Show, "A"/"B" banner loads
        std::vector<std::string> admobCalls;
        std::vector<std::string> secondCalls;
        std::string first;
    };
    // In the row "B A" the second source reports first and is shown. The first source then gets
    // Hide at its own report, although it was added earlier.
    const std::vector<Case> cases = {
        {"loads before any hide: shown", {"A"}, {"Show"}, {}, "admob"},
        {"hidden before it loads: hidden at once", {"H", "A"}, {"Hide"}, {}, "admob"},
        {"first by report, not by position: the later one stays hidden",
         {"B", "A"},
         {"Hide"},
         {"Show"},
         "second"},
        {"the primary's banner late while one is wanted, then no banner wanted",
         {"S", "B", "A", "H"},
         {"Hide", "Hide"},
         {"Show", "Hide"},
         "second"},
        {"later banner never shows",
         {"A", "H", "B", "S", "H"},
         {"Show", "Hide", "Show", "Hide"},
         {"Hide", "Hide"},
         "admob"},
        {"each banner is handled once", {"A", "H", "A", "A"}, {"Show", "Hide"}, {}, "admob"},
    };
    for (const auto& c : cases) {
        FakeBannerAd admob("admob"), second("second");
        BannerAdWaterfall waterfall;
        waterfall.AddLastToWaterfall(admob);
        waterfall.AddLastToWaterfall(second);
        for (const auto& step : c.steps) {
            if (step == "H") waterfall.Hide();
            if (step == "S") waterfall.Show();
            if (step == "A") admob.Load();
            if (step == "B") second.Load();
        }
        EXPECT_EQ(admob.calls, c.admobCalls) << c.name;
        EXPECT_EQ(second.calls, c.secondCalls) << c.name;
        // What shows in the end: the first loaded banner while one is wanted, else none.
        EXPECT_EQ(admob.visible + second.visible, waterfall.IsShow() ? 1 : 0) << c.name;
        // Fatal on failure, because the name is read through this pointer next.
        ASSERT_NE(waterfall.FirstLoadedBanner(), nullptr) << c.name;
        EXPECT_EQ(static_cast<FakeBannerAd*>(waterfall.FirstLoadedBanner())->name, c.first)
            << c.name;
    }
}

TEST(BannerAdWaterfallTest, UnsubscribesOnFirstReport) {
    FakeBannerAd banner;
    BannerAdWaterfall waterfall;
    waterfall.AddLastToWaterfall(banner);
    EXPECT_EQ(banner.onLoaded.Count(), 1u);
    banner.Load();
    // This is why a repeated load changes nothing in the table above: the waterfall gives up its
    // subscription while the first report is being delivered, so the event has to bear a removal
    // during a raise.
    EXPECT_EQ(banner.onLoaded.Count(), 0u);
}

TEST(BannerAdWaterfallTest, ReportAfterTheWaterfallIsGoneReachesNobody) {
    FakeBannerAd banner;
    {
        BannerAdWaterfall waterfall;
        waterfall.AddLastToWaterfall(banner);
    }
    // The banner outlives the waterfall here. The ended waterfall must not be reached through the
    // event, and no Show or Hide follows.
    banner.Load();
    EXPECT_TRUE(banner.calls.empty());
}

}  // namespace
