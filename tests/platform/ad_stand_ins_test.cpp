#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "platform/ads/ad_data.h"
#include "platform/ads/ad_scenario.h"
#include "platform/ads/desktop_consent_information.h"
#include "platform/ads/desktop_primary_ad_sdk.h"
#include "platform/ads/desktop_secondary_ad_sdk.h"
#include "platform/ads/sdk_worker.h"
#include "support/fakes/fake_reachability.h"
#include "support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Records what the stand-ins draw; the test plays the user.
class FakeAdDisplay : public AdDisplay {
  public:
    // Nothing closes or rewards by itself: the callbacks are kept until the test calls them. The
    // fields have no lock, so a call from a worker thread would race with the test reading them.
    void ShowFullScreen(const FullScreenAdView& view, std::function<void()> onReward,
                        std::function<void()> onClosed) override {
        views.push_back(view);
        // Only the latest ad's callbacks are kept; a second ad on screen would replace the first
        // one's.
        reward = std::move(onReward);
        closed = std::move(onClosed);
    }
    void ShowBanner(const std::string& owner, const std::string&, const std::string&) override {
        banners.push_back("show " + owner);
    }
    void HideBanner(const std::string& owner) override { banners.push_back("hide " + owner); }
    void ShowConsentForm(std::function<void(bool)> onChoice) override {
        // Counted so that a test can show a later run did not ask again.
        ++forms;
        choice = std::move(onChoice);
    }

    std::vector<FullScreenAdView> views;
    std::function<void()> reward, closed;
    std::vector<std::string> banners;
    int forms = 0;
    std::function<void(bool)> choice;
};

class StandInTest : public ::testing::Test {
  protected:
    // The parameter hides the member of the same name, hence this->. The context holds pointers
    // into the fixture, and a second call overwrites the same scenario object. Switches such as
    // adsOff are left as they were.
    void Use(const nlohmann::json& scenario) {
        this->scenario = AdScenario::Parse(scenario, "test.json");
        context.scenario = &this->scenario;
        context.inventory = &inventory;
        context.display = &display;
        // Only queues the action; it runs in the next RunPending, on the thread that calls Until.
        context.postToMain = [this](std::function<void()> a) { dispatcher.Post(std::move(a)); };
        context.reachability = &reachability;
    }
    // Runs the main thread's passes until `done` holds or two seconds have passed.
    bool Until(const std::function<bool()>& done) {
        // A steady clock, so that a change of the system time can neither cut the wait short nor
        // stretch it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            // Pending work runs before the check, so `done` sees the effects of this very pass.
            // `done` also runs on the test's thread and may read the display without a lock.
            dispatcher.RunPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The fixture is built on the thread that runs the test body, so this is the thread the
    // dispatcher's actions run on.
    const std::thread::id mainThread = std::this_thread::get_id();
    AdScenario scenario;
    // Filled in by hand rather than through AdInventory::Load, so these tests read no inventory
    // file.
    AdInventory inventory{{{"ads/creatives/sky_islands.png"}}, "ads/creatives/banner_icon.png"};
    FakeAdDisplay display;
    engine::MainThreadDispatcher dispatcher;
    fakes::FakeReachability reachability;
    // Declared last and therefore destroyed first, before the members it points to.
    DesktopAdContext context;
};

// One answer of a load, with the thread it came on. The error is a copy, because the callback is
// handed only a pointer to it.
struct LoadAnswer {
    std::shared_ptr<FullScreenAd> ad;
    std::optional<LoadAdError> error;
    std::thread::id thread;
};

TEST(AdScenarioTest, BadDataNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* pointer;
    };
    // Covers wrong values, a negative number, names that are not accepted and a missing field. In
    // the "no code" case the pointer names the absent `error` member itself, not the object that
    // lacks it.
    const Case cases[] = {
        {R"({"primary": {"units": {"interstitial": {"outcomes": ["maybe"]}}}})",
         "/primary/units/interstitial/outcomes/0"},
        {R"({"primary": {"units": {"banner": {"latencyMs": -5}}}})",
         "/primary/units/banner/latencyMs"},
        {R"({"secondary": {"units": {"appOpen": {}}}})", "/secondary/units/appOpen"},
        {R"({"consent": {"outcome": "sometimes"}})", "/consent/outcome"},
        {R"({"primary": {"start": {"outcome": "later"}}})", "/primary/start/outcome"},
        {R"({"primary": {"default": {"outcomes": [{"message": "no code"}]}}})",
         "/primary/default/outcomes/0/error"},
        {R"({"banners": {}})", "/banners"},
    };
    for (const auto& c : cases) {
        try {
            AdScenario::Parse(nlohmann::json::parse(c.json), "ads/scenario.json");
            // Reached only if Parse returns. An exception of another type is not caught below and
            // fails the test as well.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const engine::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("ads/scenario.json: ") + c.pointer),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(AdScenarioTest, ScenarioOverridesTheDefaultsAndTheLastOutcomeRepeats) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ad-scenario-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Load reads it.
    std::ofstream(dir / "defaults.json")
        << R"({"primary": {"default": {"latencyMs": 400}}, "consent": {"outcome": "region"}})";
    std::ofstream(dir / "over.json")
        << R"({"primary": {"units": {"interstitial": {"outcomes": ["noFill", {"error": 2}, "fill"]}}},
              "consent": {"outcome": "refreshError"}})";
    const auto s = AdScenario::Load((dir / "defaults.json").string(), "defaults.json",
                                    (dir / "over.json").string());
    EXPECT_EQ(s.consent.outcome, ConsentBehaviour::Outcome::RefreshError);
    // The override gives this unit outcomes but no latency, so the 400 must come through from the
    // default entry of the other file.
    EXPECT_EQ(s.primary.Unit("interstitial").latencyMs, 400);  // from the defaults
    AdOutcomeSequence seq(s.primary);
    using K = AdOutcome::Kind;
    std::vector<K> got;
    for (int i = 0; i < 5; ++i) got.push_back(seq.Next("interstitial").kind);
    // Three outcomes are listed and five are asked for: noFill, the error and fill come in order,
    // then the last one, fill, answers calls four and five.
    EXPECT_EQ(got, (std::vector<K>{K::NoFill, K::Error, K::Fill, K::Fill, K::Fill}));
    // Neither file lists outcomes for this unit or for the default, and without any a load fills.
    EXPECT_EQ(seq.Next("rewarded").kind, K::Fill);
    fs::remove_all(dir);
}

// The error AdInventory::Load gives for ads/inventory.json under `root`, "accepted" for none.
std::string InventoryError(const std::string& root) {
    // Only TemplateError counts as a refusal; anything else escapes and fails the calling test.
    try {
        AdInventory::Load(root, "ads/inventory.json");
    } catch (const engine::TemplateError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(AdScenarioTest, ShippedDataIsValidAndAMissingPictureIsAnError) {
    EXPECT_TRUE(ValidateAdData(ADDON_SOURCE_ASSETS).empty());
    testing_support::TempDir dir("ad-inventory");
    // Both pictures are missing, but the error thrown must be about the full-screen one.
    dir.Write("ads/inventory.json",
              R"({"fullScreen": [{"picture": "ads/none.png"}], "bannerPicture": "ads/none.png"})");
    EXPECT_THAT(InventoryError(dir.Path()),
                ::testing::StartsWith("ads/inventory.json: /fullScreen/0/picture"));
}

TEST(AdScenarioTest, APictureOutsideTheAssetFolderIsAnError) {
    // The ad screens load pictures as asset paths, so these would never show.
    testing_support::TempDir dir("ad-inventory");
    // The text "png" is no image, yet the last check below accepts the file: loading the inventory
    // looks at the path, not at the picture's content.
    dir.Write("ads/creative.png", "png");
    auto inventory = [&](const std::string& banner) {
        dir.Write("ads/inventory.json", R"({"fullScreen": [{"picture": "ads/creative.png"}], )"
                                        R"("bannerPicture": ")" +
                                            banner + R"("})");
    };
    // Both spellings lead to the file that exists, one as an absolute path and one through "..".
    // They are refused for how they are written, not because nothing is there.
    for (const auto& picture : {dir / "ads/creative.png", std::string("ads/../ads/creative.png")}) {
        inventory(picture);
        EXPECT_THAT(InventoryError(dir.Path()),
                    ::testing::StartsWith("ads/inventory.json: /bannerPicture: no file"))
            << picture;
    }
    // A "." step does not leave the folder, so this spelling is accepted.
    inventory("ads/./creative.png");
    EXPECT_EQ(InventoryError(dir.Path()), "accepted");
}

TEST(SdkWorkerTest, RunsActionsByDueTimeOnItsOwnThread) {
    SdkWorker worker;
    // Guards `order`, which the actions fill on the worker while the test reads it here.
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> done{0};
    std::atomic<bool> offMain{true};
    const auto main = std::this_thread::get_id();
    auto record = [&](int n) {
        return [&, n] {
            if (std::this_thread::get_id() == main) offMain = false;
            std::lock_guard lock(mutex);
            order.push_back(n);
            ++done;
        };
    };
    // Posted as 3, 1, 2 with delays of 60, 0 and 20 ms. A queue that kept the order of posting
    // would give 3, 1, 2 instead of 1, 2, 3.
    worker.Post(record(3), 60);
    worker.Post(record(1), 0);
    worker.Post(record(2), 20);
    // Waits at most 200 times 5 ms, about a second, and stops as soon as all three have run.
    for (int i = 0; i < 200 && done < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(offMain);
}

// The thread starts with the first post, wherever that comes from; a worker never posted to
// ends at once, and one posted to from its own action keeps running in order.
TEST(SdkWorkerTest, TheThreadStartsWithTheFirstPost) {
    { SdkWorker unused; }  // ends without a thread to stop
    SdkWorker worker;
    // Asked before anything is posted, when there is no worker thread to compare with; the answer
    // must still be false.
    EXPECT_FALSE(worker.IsWorkerThread());
    std::mutex mutex;
    std::vector<std::string> seen;
    std::atomic<bool> done{false};
    auto note = [&](const std::string& what) {
        std::lock_guard lock(mutex);
        seen.push_back(what + (worker.IsWorkerThread() ? " on the worker" : " elsewhere"));
    };
    // The first post comes from a third thread, so neither that thread nor the test's can be
    // mistaken for the worker.
    std::thread poster([&] {
        worker.Post([&] {
            note("first");
            // Posting from inside an action must not wait for that action to end, or the worker
            // would wait for itself.
            worker.Post([&] {
                note("posted from the worker");
                // Set after the note, so a wait that ends on `done` finds both entries in `seen`.
                done = true;
            });
        });
    });
    poster.join();
    for (int i = 0; i < 400 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(worker.IsWorkerThread());
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, (std::vector<std::string>{"first on the worker",
                                              "posted from the worker on the worker"}));
}
TEST_F(StandInTest, PrimaryLoadsAnswerOnTheWorkerAsTheScenarioSays) {
    // No unit is named, so the default entry serves the interstitial loads. Four loads take the
    // four outcomes one after another.
    Use(nlohmann::json::parse(R"({"primary": {"default": {"latencyMs": 5,
        "outcomes": ["fill", "noFill", {"error": 0, "message": "Internal error."}, "never"]}}})"));
    DesktopPrimaryAdSdk sdk(context);
    std::mutex mutex;
    std::vector<LoadAnswer> answers;
    auto load = [&] {
        sdk.Load(FullScreenAdKind::Interstitial, "id", {}, [&](auto ad, const LoadAdError* e) {
            std::lock_guard lock(mutex);
            // Runs on the worker, hence the lock and the copied error. A filled load passes no
            // error, which becomes nullopt.
            answers.push_back(
                {ad, e ? std::optional(*e) : std::nullopt, std::this_thread::get_id()});
        });
    };
    for (int i = 0; i < 4; ++i) load();
    auto count = [&] {
        std::lock_guard lock(mutex);
        return answers.size();
    };
    ASSERT_TRUE(Until([&] { return count() >= 3; }));
    // The latency is 5 ms, so 50 ms more is ample time for a wrong fourth answer to turn up before
    // the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(mutex);
    ASSERT_EQ(answers.size(), 3u);  // "never" never answers
    EXPECT_TRUE(answers[0].ad && answers[0].ad->CanShowAd());
    EXPECT_EQ(answers[1].error->code, 3);
    EXPECT_EQ(answers[2].error->code, 0);
    EXPECT_EQ(answers[2].error->message, "Internal error.");
    for (const auto& a : answers) EXPECT_NE(a.thread, mainThread);
}

TEST_F(StandInTest, OfflineAndAdsOffAnswerAsARealSdkWould) {
    // An empty scenario leaves everything at its built-in values, so the errors below come from
    // the network state and the adsOff switch alone.
    Use(nlohmann::json::object());
    struct Case {
        bool offline, adsOff;
        int code;
    };
    // Offline answers with code 2, and ads switched off with code 3, the same code as a load
    // without fill.
    for (const auto c : {Case{true, false, 2}, Case{false, true, 3}}) {
        SCOPED_TRACE(c.offline ? "offline" : "ads off");
        reachability.Set(c.offline ? NetworkReachability::NotReachable
                                   : NetworkReachability::ViaLocalNetwork);
        context.adsOff = c.adsOff;
        DesktopPrimaryAdSdk sdk(context);
        // -1 means no answer yet and 100 means an ad was loaded, so a wrong fill shows up as 100
        // instead of a timeout.
        std::atomic<int> code{-1};
        sdk.Load(FullScreenAdKind::Rewarded, "id", {},
                 [&](auto, const LoadAdError* e) { code = e ? e->code : 100; });
        EXPECT_TRUE(Until([&] { return code != -1; }));
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(StandInTest, ShownAdClosesOnTheWorkerAndADestroyedOneStaysUntilClosedSilently) {
    Use(nlohmann::json::parse(R"({"primary": {"default": {"latencyMs": 0}}})"));
    DesktopPrimaryAdSdk sdk(context);
    for (bool destroyFirst : {false, true}) {
        SCOPED_TRACE(destroyFirst ? "destroyed before it closes" : "closed");
        std::shared_ptr<FullScreenAd> ad;
        std::mutex mutex;
        // The callback runs on the worker, so `ad` is written and polled under the lock.
        sdk.Load(FullScreenAdKind::Interstitial, "id", {}, [&](auto loaded, const LoadAdError*) {
            std::lock_guard lock(mutex);
            ad = loaded;
        });
        ASSERT_TRUE(Until([&] {
            std::lock_guard lock(mutex);
            return ad != nullptr;
        }));
        std::atomic<int> closedOn{0};
        // Records where the event came: 0 not at all, 1 on the main thread, 2 on another one.
        ad->SetOnAdFullScreenContentClosed(
            [&] { closedOn = std::this_thread::get_id() == mainThread ? 1 : 2; });
        const auto before = display.views.size();
        ad->Show();
        // Checked before any dispatcher pass, so Show itself must use the ad up, not the later
        // drawing.
        EXPECT_FALSE(ad->CanShowAd());
        ASSERT_TRUE(Until([&] { return display.views.size() == before + 1; }));
        EXPECT_EQ(display.views.back().network, "AdMob");
        // Destroying takes away the event, not the picture: the display still holds its callback,
        // and calling it must be harmless.
        if (destroyFirst) ad->Destroy();  // the ad stays on screen
        display.closed();
        // In the destroyed round the Until below is true at once, so this pause is what gives an
        // unwanted event time to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(Until([&] { return destroyFirst || closedOn != 0; }));
        EXPECT_EQ(closedOn, destroyFirst ? 0 : 2);
    }
}

TEST_F(StandInTest, DisplayFailureRaisesTheFailedEvent) {
    // The load itself succeeds with this outcome; the failure comes only when the ad is shown.
    Use(nlohmann::json::parse(
        R"({"primary": {"default": {"latencyMs": 0, "outcomes": ["displayFails"]}}})"));
    DesktopPrimaryAdSdk sdk(context);
    std::shared_ptr<FullScreenAd> ad;
    std::mutex mutex;
    sdk.Load(FullScreenAdKind::AppOpen, "id", {}, [&](auto loaded, const LoadAdError*) {
        std::lock_guard lock(mutex);
        ad = loaded;
    });
    ASSERT_TRUE(Until([&] {
        std::lock_guard lock(mutex);
        return ad != nullptr;
    }));
    std::atomic<bool> failed{false};
    ad->SetOnAdFullScreenContentFailed([&](const AdError&) { failed = true; });
    ad->Show();
    EXPECT_TRUE(Until([&] { return failed.load(); }));
    // The failure is raised without asking the display to draw anything.
    EXPECT_TRUE(display.views.empty());
}

TEST_F(StandInTest, ConsentFormIsRequiredByRegionAndTheStoredChoiceIsNotAskedAgain) {
    Use(nlohmann::json::parse(R"({"consent": {"latencyMs": 0}})"));
    const fs::path file = fs::temp_directory_path() / ("consent-" + std::to_string(::getpid()));
    // A choice left there by an earlier process with the same id would keep the form from being
    // asked for.
    fs::remove(file);
    // Same scenario and same file, only the region differs: "other" needs no form, "eea" does.
    DesktopConsentInformation other(context, "other", file.string());
    EXPECT_FALSE(other.FormRequired());
    DesktopConsentInformation eea(context, "eea", file.string());
    ASSERT_TRUE(eea.PrivacyOptionsRequired());
    // The first run asks and gets a refusal; the second must answer from the stored choice. Both
    // counters belong to one run, so each run waits for its two answers before they go out of
    // scope.
    for (int run = 0; run < 2; ++run) {
        std::atomic<int> answers{0};
        std::atomic<bool> offMain{false};
        eea.Update({}, [&](const auto& e) {
            EXPECT_FALSE(e);
            ++answers;
        });
        eea.LoadAndShowConsentFormIfRequired([&](const auto& e) {
            EXPECT_FALSE(e);
            // Written before the count goes up, so once `answers` is 2 this value is final.
            offMain = std::this_thread::get_id() != mainThread;
            ++answers;
        });
        if (run == 0) {
            ASSERT_TRUE(Until([&] { return display.forms == 1; }));
            // Plays the user refusing, which is stored as "refuse" and checked after the loop.
            display.choice(false);
        }
        EXPECT_TRUE(Until([&] { return answers == 2; }));
        EXPECT_TRUE(offMain);
        EXPECT_EQ(display.forms, 1);  // the second run asks nothing
    }
    EXPECT_EQ(eea.StoredChoice(), "refuse");
    fs::remove(file);
}

// A FIFO or a device in place of the choice file is never waited on: the form is asked again.
TEST_F(StandInTest, AConsentFileThatIsNotAPlainFileCountsAsNoChoice) {
    Use(nlohmann::json::parse(R"({"consent": {"latencyMs": 0}})"));
    const fs::path dir = fs::temp_directory_path() /
                         ("consent-odd-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // Opening a FIFO to read waits for a writer, and /dev/zero never ends. The third file holds a
    // valid choice, but its 100,000 bytes of padding exceed the limit of 65,536, so size alone
    // rules it out.
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a character device"},
        {"too large",
         [](const fs::path& p) {
             std::ofstream(p) << R"({"choice": "consent", "pad": ")" << std::string(100000, 'x')
                              << "\"}";
         },
         "is larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // mkfifo and create_symlink fail if the path exists, so the previous case is cleared
        // first. remove_all deletes the link, not the device behind it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / "ad_consent.json";
        c.make(file);
        DesktopConsentInformation eea(context, "eea", file.string());
        // Starts after the object is built, so the error it captures must be logged by the
        // StoredChoice call itself.
        engine::ScopedLogSink log;
        EXPECT_EQ(eea.StoredChoice(), "");
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, file.string()));
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.reason));
    }
    fs::remove_all(dir);
}

TEST_F(StandInTest, ConsentErrorsComeFromTheScenario) {
    for (const char* outcome : {"refreshError", "formError"}) {
        Use(nlohmann::json{
            {"consent", {{"outcome", outcome}, {"latencyMs", 0}, {"message", "boom"}}}});
        // The folder does not exist, so no stored choice can influence the result.
        DesktopConsentInformation consent(context, "other", "/nonexistent/consent.json");
        std::atomic<int> errors{0};
        auto count = [&](const std::optional<FormError>& e) {
            // Counts only the scenario's own message; an answer without an error or with another
            // text is ignored.
            if (e && e->message == "boom") ++errors;
        };
        consent.Update({}, count);
        consent.LoadAndShowConsentFormIfRequired(count);
        // No dispatcher pass runs during this wait, so the error has to reach its callback without
        // the main thread's queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Two calls were made and exactly one may report the error, whichever step the scenario
        // makes fail.
        EXPECT_EQ(errors, 1) << outcome;
    }
}

// Serves as both listeners of the second network and writes each call down as text, so one
// comparison covers the event and its details. `events` has no lock, which holds only while calls
// come on the main thread; Check remembers any that did not.
class Listener : public SecondaryInitializationListener, public SecondaryLoadListener {
  public:
    void OnInitializationComplete() override {
        events.push_back("started");
        Check();
    }
    void OnInitializationFailed(SecondaryInitializationError e, const std::string& m) override {
        events.push_back(std::string("failed ") + SecondaryInitializationErrorName(e) + " " + m);
        Check();
    }
    void OnAdLoaded(const std::string& p) override {
        events.push_back("loaded " + p);
        Check();
    }
    void OnAdFailedToLoad(const std::string& p, SecondaryLoadError, const std::string&) override {
        events.push_back("load failed " + p);
        Check();
    }
    void Check() {
        if (std::this_thread::get_id() != main) offMain = true;
    }
    // The thread that creates the listener, which in these tests is the one running the
    // dispatcher.
    std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> events;
    bool offMain = false;
};

TEST_F(StandInTest, SecondNetworkCallsBackOnTheMainThread) {
    Use(nlohmann::json::parse(R"({"secondary": {"start": {"latencyMs": 0},
        "default": {"latencyMs": 0, "outcomes": ["fill", "noFill"]}}})"));
    DesktopSecondaryAdSdk sdk(context);
    Listener listener;
    sdk.Load("Interstitial_Android", &listener);  // not started: it still answers
    sdk.Initialize("game", true, &listener);
    // One event for the early load and one for the start. Their order is not checked, only that
    // both came.
    ASSERT_TRUE(Until([&] { return listener.events.size() == 2; }));
    EXPECT_TRUE(sdk.IsInitialized());
    sdk.Load("Interstitial_Android", &listener);
    ASSERT_TRUE(Until([&] { return listener.events.size() == 3; }));
    // The load made before the start already used up "fill", so this one gets the second outcome,
    // "noFill".
    EXPECT_EQ(listener.events[2], "load failed Interstitial_Android");
    EXPECT_FALSE(listener.offMain);

    Use(nlohmann::json::parse(R"({"secondary": {"start": {"outcome": "fail", "latencyMs": 0,
        "error": "INVALID_ARGUMENT", "message": "bad game id"}}})"));
    DesktopSecondaryAdSdk failing(context);
    Listener second;
    failing.Initialize("", false, &second);
    ASSERT_TRUE(Until([&] { return !second.events.empty(); }));
    // The scenario's error name and message must both reach the listener unchanged.
    EXPECT_EQ(second.events[0], "failed INVALID_ARGUMENT bad game id");
    EXPECT_FALSE(failing.IsInitialized());
}

TEST_F(StandInTest, WithAdsOffBothNetworksStartAtOnce) {
    // A start that would take a minute; Until gives up after two seconds.
    Use(nlohmann::json::parse(R"({"primary": {"start": {"latencyMs": 60000}},
                                  "secondary": {"start": {"latencyMs": 60000}}})"));
    context.adsOff = true;
    DesktopPrimaryAdSdk primary(context);
    std::atomic<bool> primaryStarted{false};
    primary.Initialize([&](const InitializationStatus&) { primaryStarted = true; });
    DesktopSecondaryAdSdk secondary(context);
    Listener listener;
    secondary.Initialize("game", true, &listener);
    // One Until serves both networks: its passes let the second network call back on this thread,
    // while the first one's answer is an atomic that may be set from elsewhere.
    EXPECT_TRUE(Until([&] { return primaryStarted.load() && !listener.events.empty(); }));
    // With ads off the start still reports success, and just once.
    EXPECT_EQ(listener.events, std::vector<std::string>{"started"});
}

}  // namespace
