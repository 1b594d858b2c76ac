// The primary network stand-in's native side: the test inventory and the loader that answers
// on the SDK's own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/errors.h"
#include "platform/ads/desktop_native_ad.h"
#include "platform/ads/desktop_native_ad_loader.h"
#include "platform/ads/native_ad_inventory.h"
#include "platform_test_util.h"

namespace {

namespace fs = std::filesystem;
using platform::NativeAdInventory;

// Runs on the real assets folder, so an edit to the inventory that drops one of the paths below
// fails here.
TEST(NativeInventoryTest, TheShippedInventoryHoldsEveryPathInBothLanguages) {
    const auto inv = NativeAdInventory::Load(ADDON_SOURCE_ASSETS, platform::kNativeAdInventoryFile,
                                             {"en", "ru"});
    // An ASSERT, as the counts and loops below say little about an inventory that is nearly empty.
    ASSERT_GE(inv.creatives.size(), 6u);
    int noPicture = 0, noAdvertiser = 0, noCallToAction = 0;
    for (const auto& c : inv.creatives) {
        // Each bool adds 0 or 1. One creative may count for several missing parts, so the three
        // checks at the end don't need three different creatives.
        noPicture += c.image.empty();
        noAdvertiser += c.TextsFor("en").advertiser.empty();
        noCallToAction += c.TextsFor("en").callToAction.empty();
        // Differing headlines are taken as the sign of a translation: a Russian text left as a
        // copy of the English one fails.
        EXPECT_NE(c.TextsFor("ru").headline, c.TextsFor("en").headline) << c.id << " is translated";
        EXPECT_FALSE(c.icon.empty()) << c.id;
    }
    EXPECT_GE(noPicture, 1);
    EXPECT_GE(noAdvertiser, 1);
    EXPECT_GE(noCallToAction, 1);
    EXPECT_TRUE(platform::ValidateNativeAdInventory(ADDON_SOURCE_ASSETS).empty());
}

// `name` becomes part of the test's name, so it must be unique and made of letters and digits.
// `creative` goes into the JSON as it stands, so it has to be one whole object.
struct BadCase {
    const char* name;
    const char* creative;  // one creative's JSON
    const char* expected;  // in the error
    const char* top = "";  // fields of the inventory before "creatives", each ending in ","
};

// GoogleTest finds this by the argument's type and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInventory : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInventory, IsAnErrorNamingTheFileAndTheField) {
    platform_test::TempDir dir;
    fs::create_directories(dir / "ads");
    // A picture that does exist, so the case with ".." in its path is refused for the path's form
    // and not for a missing file.
    platform_test::WriteFile(dir / "ads/icon.png", "png");
    // With an empty `top` this gives {"creatives": [...]}. A `top` must end in a comma, or the
    // text is no longer JSON and the wrong error comes back.
    platform_test::WriteFile(
        dir / "ads/inv.json",
        std::string("{") + GetParam().top + R"("creatives": [)" + GetParam().creative + "]}");
    try {
        NativeAdInventory::Load(dir.Path(), "ads/inv.json", {"en", "ru"});
        // Reached only when Load did not throw. An exception of another type isn't caught here and
        // fails the test too.
        FAIL() << "accepted";
    } catch (const engine::TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
        // rfind with position 0 can match only at the start, so this asks that the message begin
        // with the file's name.
        EXPECT_EQ(std::string(e.what()).rfind("ads/inv.json: ", 0), 0u) << e.what();
    }
}

// Builds the "texts" field by joining string literals, so the argument must itself be a literal.
// The Russian half is well formed, which leaves the fault to the English half or to the rest of
// the creative.
#define TEXTS(en) R"("texts": {"en": )" en R"(, "ru": {"headline": "Заголовок"}})"
// Limits are tested with texts plainly over them: the English headline has 30 characters against
// 25, the Russian call-to-action 18 against 15. Order matters too: "MissingPicture" has no
// call-to-action anywhere, yet expects the picture's error, so a creative's own faults must be
// reported even when the default is missing as well.
INSTANTIATE_TEST_SUITE_P(
    Native, BadInventory,
    ::testing::Values(
        BadCase{"NoHeadline", R"({"id": "a", )" TEXTS(R"({"body": "x"})") "}",
                "/creatives/0/texts/en/headline: missing"},
        BadCase{"LongHeadline",
                R"({"id": "a", )" TEXTS(R"({"headline": "A headline far too long to fit"})") "}",
                "/creatives/0/texts/en/headline: longer than 25"},
        BadCase{
            "LongCyrillicCountsLetters",
            R"({"id": "a", "texts": {"en": {"headline": "x"}, "ru": {"headline": "Очень длинный заголовок рекламы"}}})",
            "/creatives/0/texts/ru/headline: longer than 25"},
        BadCase{"EmptyCallToAction",
                R"({"id": "a", )" TEXTS(R"({"headline": "x", "callToAction": ""})") "}",
                "/creatives/0/texts/en/callToAction: empty"},
        BadCase{"MissingLanguage", R"({"id": "a", "texts": {"en": {"headline": "x"}}})",
                "/creatives/0/texts/ru: missing"},
        BadCase{"MissingPicture",
                R"({"id": "a", "image": "ads/none.png", )" TEXTS(R"({"headline": "x"})") "}",
                "/creatives/0/image: no file ads/none.png"},
        // The ad screens load pictures as asset paths: one that leaves the folder never shows.
        BadCase{"PictureOutsideTheFolder",
                R"({"id": "a", "icon": "ads/../ads/icon.png", )" TEXTS(R"({"headline": "x"})") "}",
                "/creatives/0/icon: no file ads/../ads/icon.png"},
        BadCase{"UnknownField", R"({"id": "a", "colour": 1, )" TEXTS(R"({"headline": "x"})") "}",
                "/creatives/0/colour: unknown field"},
        BadCase{"NoId", R"({)" TEXTS(R"({"headline": "x"})") "}", "/creatives/0/id"},
        // The default call-to-action: wherever a creative has none of its own.
        BadCase{"NoDefaultCallToAction", R"({"id": "a", )" TEXTS(R"({"headline": "x"})") "}",
                "/callToAction/en: missing; \"a\" has no call-to-action"},
        BadCase{"DefaultCallToActionMissingALanguage",
                R"({"id": "a", )" TEXTS(R"({"headline": "x"})") "}", "/callToAction/ru: missing",
                R"("callToAction": {"en": "More"},)"},
        BadCase{"LongDefaultCallToAction",
                R"({"id": "a", )" TEXTS(R"({"headline": "x", "callToAction": "Go"})") "}",
                "/callToAction/ru: longer than 15",
                R"("callToAction": {"en": "More", "ru": "Узнать подробности"},)"},
        BadCase{"DefaultCallToActionNotByLanguage",
                R"({"id": "a", )" TEXTS(R"({"headline": "x"})") "}",
                "/callToAction: expected an object", R"("callToAction": "More",)"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef TEXTS

// The SDK's thread: runs posted actions in order on a thread of its own.
class Worker {
  public:
    // Joining is required: destroying a std::thread that is still joinable ends the program.
    ~Worker() {
        for (auto& t : threads_) t.join();
    }
    // Each action starts at once on a new thread, and the delay is ignored, so tests don't wait
    // for it. threads_ has no lock, so calls to Post must not overlap.
    void Post(std::function<void()> action, std::int32_t) {
        threads_.emplace_back(std::move(action));
    }

  private:
    std::vector<std::thread> threads_;
};

// Gives loaders a supply whose language, answer and thread the test controls. The supply's
// callbacks point back into the fixture and so must not run after it is gone.
class NativeLoaderTest : public ::testing::Test {
  protected:
    NativeLoaderTest() {
        supply = std::make_shared<platform::NativeAdSupply>();
        supply->inventory =
            NativeAdInventory::Load(ADDON_SOURCE_ASSETS, platform::kNativeAdInventoryFile, {});
        supply->assetsRoot = ADDON_SOURCE_ASSETS;
        // Read at the time of the call, not copied here, so a test can change `language` or
        // `answer` between two loads.
        supply->language = [this] { return language; };
        supply->answer = [this] { return answer; };
        supply->toWorker = [this](std::function<void()> a, std::int32_t ms) {
            worker.Post(std::move(a), ms);
        };
    }
    // Loads once and waits for the answer; returns the thread it came on.
    std::thread::id LoadOnce(std::shared_ptr<platform::NativeAd>* ad,
                             platform::LoadAdError* error) {
        // A new loader each time over the same supply. What has to carry over from one load to the
        // next, such as which creative comes next, can't live in the loader.
        auto loader = std::make_shared<platform::DesktopNativeAdLoader>("unit", supply);
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread::id on;
        // Both callbacks write the caller's results before setting `done`, all under the lock, so
        // the waiting thread sees them complete. A null out-parameter means the caller doesn't
        // want that result.
        loader->SetOnNativeAdLoaded([&](std::shared_ptr<platform::NativeAd> a) {
            std::lock_guard lock(m);
            if (ad) *ad = std::move(a);
            on = std::this_thread::get_id();
            done = true;
            // Notified with the lock still held, so the waiter can't return and destroy `cv` while
            // this call is using it.
            cv.notify_all();
        });
        loader->SetOnAdFailedToLoad([&](const platform::LoadAdError& e) {
            std::lock_guard lock(m);
            if (error) *error = e;
            on = std::this_thread::get_id();
            done = true;
            cv.notify_all();
        });
        loader->LoadAd({});
        // Locked only after LoadAd, since a callback made inside that call would need the same
        // mutex.
        std::unique_lock lock(m);
        // The predicate covers an answer that came before the wait began, as well as wake-ups
        // without a cause.
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
        // With no answer in five seconds this is the id of no thread and the out-parameters are
        // untouched, so callers must check those as well.
        return on;
    }

    std::shared_ptr<platform::NativeAdSupply> supply;
    std::string language = "en";
    platform::NativeLoadAnswer answer;
    // Declared last, so destroyed first: its threads are joined while the supply, language and
    // answer they may read still exist.
    Worker worker;
};

TEST_F(NativeLoaderTest, AFillArrivesOnTheSdkThreadWithTheNextCreativeInTheChosenLanguage) {
    std::shared_ptr<platform::NativeAd> first, second;
    // Differing from the test's own thread shows the answer went through `toWorker` and was not
    // given inside LoadAd.
    EXPECT_NE(LoadOnce(&first, nullptr), std::this_thread::get_id());
    language = "ru";
    LoadOnce(&second, nullptr);
    ASSERT_TRUE(first && second);
    const auto& c = supply->inventory.creatives;
    EXPECT_EQ(first->GetHeadlineText(), c[0].TextsFor("en").headline);
    // The second load takes the second creative, and in Russian, because the language was changed
    // in between.
    EXPECT_EQ(second->GetHeadlineText(), c[1].TextsFor("ru").headline);
    ASSERT_NE(first->GetIconTexture(), nullptr);
    EXPECT_TRUE(fs::exists(first->GetIconTexture()->Path()));
    EXPECT_NE(first->GetAdChoicesLogoTexture(), nullptr);
}

TEST_F(NativeLoaderTest, AnErrorArrivesWithItsCodeAndMessage) {
    // Set before LoadOnce starts a thread, so nothing reads the answer while it is being written.
    answer.kind = platform::NativeLoadAnswer::Kind::Error;
    answer.error = {3, "No fill."};
    platform::LoadAdError error;
    std::shared_ptr<platform::NativeAd> ad;
    LoadOnce(&ad, &error);
    // Still null, so the loaded callback did not hand over an ad beside the error.
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(error.GetCode(), 3);
    EXPECT_EQ(error.GetMessage(), "No fill.");
}

TEST_F(NativeLoaderTest, CreativesWithoutPartsGiveEmptyTextsAndNoTextures) {
    for (const auto& c : supply->inventory.creatives) {
        // Built directly, without loader or thread, so every creative is covered whatever order
        // the supply gives them in.
        platform::DesktopNativeAd ad("x", c, "en", ADDON_SOURCE_ASSETS, {});
        // Compares both ways: a creative without a picture must give no textures, and one with a
        // picture must give some.
        EXPECT_EQ(ad.GetImageTextures().empty(), c.image.empty()) << c.id;
        EXPECT_EQ(ad.GetAdvertiserText(), c.TextsFor("en").advertiser) << c.id;
    }
}

TEST(NativeCallToActionTest, ACreativeWithoutOneGetsTheDefaultInTheAdsLanguage) {
    platform_test::TempDir dir;
    fs::create_directories(dir / "ads");
    // Three creatives: "own" has a call-to-action in both languages, "none" in neither, "half" in
    // English only.
    platform_test::WriteFile(dir / "ads/inv.json", R"({
        "callToAction": {"en": "Learn more", "ru": "Подробнее"},
        "creatives": [
          {"id": "own", "texts": {"en": {"headline": "x", "callToAction": "Install"},
                                  "ru": {"headline": "x", "callToAction": "Установить"}}},
          {"id": "none", "texts": {"en": {"headline": "x"}, "ru": {"headline": "x"}}},
          {"id": "half", "texts": {"en": {"headline": "x", "callToAction": "Play"},
                                   "ru": {"headline": "x"}}}]})");
    const auto inv = NativeAdInventory::Load(dir.Path(), "ads/inv.json", {"en", "ru"});
    struct Case {
        std::size_t creative;
        const char* language;
        const char* expected;
    };
    // "half" in Russian must give the Russian default and not its own English "Play": the ad's
    // language counts for more than the creative's own wording.
    const Case cases[] = {
        {0, "en", "Install"},
        {0, "ru", "Установить"},
        {1, "en", "Learn more"},
        {1, "ru", "Подробнее"},
        {2, "en", "Play"},
        {2, "ru", "Подробнее"},
        // A language the inventory lacks answers as English does.
        {1, "de", "Learn more"},
        {0, "de", "Install"},
    };
    for (const Case& c : cases) {
        const auto& creative = inv.creatives[c.creative];
        platform::DesktopNativeAd ad("x", creative, c.language, dir.Path(), {});
        // The failure message names creative and language, as the loop covers eight pairs in one
        // test.
        EXPECT_EQ(ad.GetCallToActionText(), c.expected) << creative.id << " in " << c.language;
    }
}

TEST(NativeCallToActionTest, EveryShippedCreativeHasAWordedCallToActionInEveryLanguage) {
    const auto inv = NativeAdInventory::LoadShipped(ADDON_SOURCE_ASSETS);
    for (const auto& c : inv.creatives) {
        for (const char* language : {"en", "ru"}) {
            platform::DesktopNativeAd ad("x", c, language, ADDON_SOURCE_ASSETS, {});
            const std::string text = ad.GetCallToActionText();
            // At least two letters: never a bare arrow or sign.
            EXPECT_GE(std::count_if(text.begin(), text.end(),
                                    [](char ch) {
                                        // Counts letters in UTF-8 bytes. isalpha takes the ASCII
                                        // ones; the cast is needed because a negative char is
                                        // outside its range. The mask takes the first byte of a
                                        // longer character: "П" is D0 9F, where D0 counts and 9F
                                        // doesn't. An arrow such as E2 86 92 counts once, so alone
                                        // it stays below two.
                                        return std::isalpha(static_cast<unsigned char>(ch)) ||
                                               (ch & 0xC0) == 0xC0;
                                    }),
                      2)
                << c.id << " in " << language << ": \"" << text << "\"";
        }
    }
}

}  // namespace
