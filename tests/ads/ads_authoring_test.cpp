/*
 * Checks ad settings and the ads controller as authored JSON. Each test writes its own asset files
 * below a temporary directory, loads them through a library rooted there, and inspects either the
 * typed result or the text of the TemplateError. The fixture owns that directory and the type
 * registry that both the asset and template loads depend on. Files must be written before the load
 * that reaches them, because references from one asset to another are followed during that load.
 * The last two tests place an AdsController in a template beside its overlay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ads/ad_settings.h"
#include "ads/ads_controller.h"
#include "ads/register_ads_types.h"
#include "engine/assets.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/template.h"
#include "engine/ui/canvas_group.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

class AdSettingsLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps test processes running side by side from writing into or
        // deleting each other's files.
        root = fs::temp_directory_path() / ("ads_settings_" + std::to_string(rd()));
        fs::create_directories(root / "data/ads");
        // The fixture object is new for each test, so component types registered by one test do
        // not carry over; tests that author a CanvasGroup register it themselves.
        RegisterAdsTypes(registry);
    }
    void TearDown() override {
        // The error_code overload does not throw on a file system error, so a failed cleanup
        // cannot turn a passing test into a failing one.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The parent directory has to exist, since ofstream creates files but no directories. An
    // existing file is replaced, which lets a test rewrite general.json for each case.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }
    void WriteValidSet() {
        Write("data/ads/admob.json", R"({
            "type": "AdmobParameters",
            "Keys": {"BannerAdId": "b", "InterstitialAdId": "i", "RewardedAdId": "r",
                     "NativeAdId": "n", "AppOpenAdId": ""},
            "NativePoolSize": 3,
            "NativeDisablerLayer": 36
        })");
        Write("data/ads/secondary.json", R"({"type": "SecondaryAdsParameters", "GameId": "g1"})");
        Write("data/ads/applovin.json", R"({"type": "ApplovinParameters", "SdkKey": "k"})");
        // The values differ from the defaults (false and 5.0), so a field that the loader skipped
        // would show up in the checks.
        Write("data/ads/general.json", R"({
            // the one ads settings asset
            "type": "GeneralAdSettings",
            "IsTestAds": true,
            "AdCoolDown": 7.5,
            "ApplovinSettings": "data/ads/applovin.json",
            "AdmobSettings": "data/ads/admob.json",
            "SecondaryAdsSettings": "data/ads/secondary.json"
        })");
    }
    // Builds a new library on every call, so a general.json loaded for an earlier case cannot be
    // served again after the file was rewritten. Other exception types are not caught and fail the
    // test directly.
    std::string LoadError(const std::string& path) {
        engine::AssetLibrary assets(root.string(), registry);
        try {
            assets.LoadData<GeneralAdSettings>(path);
        } catch (const engine::TemplateError& e) {
            return e.what();
        }
        // Contains none of the expected fragments, so a load that wrongly succeeds fails the
        // caller's search and shows this text.
        return "no error";
    }

    fs::path root;
    engine::TypeRegistry registry;
};

TEST_F(AdSettingsLoadTest, LoadsEveryFieldAndFollowsReferences) {
    WriteValidSet();
    engine::AssetLibrary assets(root.string(), registry);
    auto general = assets.LoadData<GeneralAdSettings>("data/ads/general.json");
    EXPECT_TRUE(general->IsTestAds);
    EXPECT_FLOAT_EQ(general->AdCoolDown, 7.5f);
    // ASSERT stops the test here on a null reference, because the next line dereferences it.
    ASSERT_TRUE(general->AdmobSettings);
    const auto& admob = *general->AdmobSettings;
    EXPECT_EQ(admob.Keys.BannerAdId, "b");
    EXPECT_EQ(admob.Keys.InterstitialAdId, "i");
    EXPECT_EQ(admob.Keys.RewardedAdId, "r");
    EXPECT_EQ(admob.Keys.NativeAdId, "n");
    EXPECT_EQ(admob.Keys.AppOpenAdId, "") << "an empty id switches that unit off";
    EXPECT_EQ(admob.NativePoolSize, 3);
    // The layer setting works as a bit mask: 36 is 4 + 32, so bits 2 and 5 are set and bit 0 is
    // not.
    EXPECT_TRUE(admob.IsDisablerLayer(2));
    EXPECT_TRUE(admob.IsDisablerLayer(5));
    EXPECT_FALSE(admob.IsDisablerLayer(0));
    ASSERT_TRUE(general->SecondaryAdsSettings);
    EXPECT_EQ(general->SecondaryAdsSettings->GameId, "g1");
    ASSERT_TRUE(general->ApplovinSettings);
    EXPECT_EQ(general->ApplovinSettings->SdkKey, "k");
    // Shared: the same file is the same instance.
    EXPECT_EQ(general->AdmobSettings.get(),
              assets.LoadData<AdmobParameters>("data/ads/admob.json").get());
}

TEST_F(AdSettingsLoadTest, AbsentFieldsKeepTheirDefaults) {
    Write("data/ads/general.json", R"({"type": "GeneralAdSettings"})");
    engine::AssetLibrary assets(root.string(), registry);
    auto general = assets.LoadData<GeneralAdSettings>("data/ads/general.json");
    EXPECT_FALSE(general->IsTestAds);
    EXPECT_FLOAT_EQ(general->AdCoolDown, 5.0f);
    EXPECT_FALSE(general->AdmobSettings);
}

TEST_F(AdSettingsLoadTest, BadDataNamesTheFileAndTheField) {
    struct Case {
        std::string general;
        std::vector<std::string> fragments;
    };
    // The message must name the file that holds the mistake, which need not be the one being
    // loaded. A reference to an asset of the wrong type is blamed on general.json, while a bad
    // value inside the referenced asset is blamed on that asset. A misspelt key is an error too,
    // not silently ignored.
    const std::vector<Case> cases = {
        {R"({"type": "GeneralAdSettings", "AdCoolDown": -1})",
         {"data/ads/general.json", "/AdCoolDown"}},
        {R"({"type": "GeneralAdSettings", "AdCoolDown": "five"})",
         {"data/ads/general.json", "/AdCoolDown"}},
        {R"({"type": "GeneralAdSettings", "IsTestAd": true})",
         {"data/ads/general.json", "IsTestAd"}},
        {R"({"type": "GeneralAdSettings", "AdmobSettings": "data/ads/missing.json"})",
         {"data/ads/missing.json"}},
        {R"({"type": "GeneralAdSettings", "AdmobSettings": "data/ads/secondary.json"})",
         {"data/ads/general.json", "/AdmobSettings", "AdmobParameters"}},
        {R"({"type": "GeneralAdSettings", "AdmobSettings": "data/ads/bad_admob.json"})",
         {"data/ads/bad_admob.json", "/Keys/BannerAdId"}},
        {R"({"type": "GeneralAdSettings", "AdmobSettings": "data/ads/bad_layer.json"})",
         {"data/ads/bad_layer.json", "/NativeDisablerLayer"}},
    };
    // These referenced files serve all cases; only general.json changes between them. The
    // missing.json of the table is deliberately absent from this set.
    Write("data/ads/secondary.json", R"({"type": "SecondaryAdsParameters", "GameId": "g"})");
    Write("data/ads/bad_admob.json", R"({"type": "AdmobParameters", "Keys": {"BannerAdId": 5}})");
    Write("data/ads/bad_layer.json", R"({"type": "AdmobParameters", "NativeDisablerLayer": -1})");
    for (const auto& c : cases) {
        Write("data/ads/general.json", c.general);
        const std::string error = LoadError("data/ads/general.json");
        for (const auto& fragment : c.fragments) {
            EXPECT_NE(error.find(fragment), std::string::npos)
                << c.general << "\n  error: " << error << "\n  lacks: " << fragment;
        }
    }
}

TEST_F(AdSettingsLoadTest, ControllerIsAuthoredInATemplate) {
    WriteValidSet();
    registry.RegisterComponent<engine::CanvasGroup>("CanvasGroup");
    fs::create_directories(root / "templates");
    // The overlay is given by the name of a child object, and that child must carry a CanvasGroup.
    // Asset paths are written from the root, whereas the template is later requested by its name
    // within templates/.
    Write("templates/ads.json", R"({
        "name": "Ads",
        "components": [{"type": "AdsController", "adSettings": "data/ads/general.json",
                        "blockingImage": "Blocker"}],
        "children": [{"name": "Blocker", "components": [{"type": "CanvasGroup"}]}]
    })");
    engine::ManualClock clock;
    engine::Engine eng(clock);
    engine::AssetLibrary assets(root.string(), registry);
    engine::TemplateLibrary templates(assets);
    auto& object = engine::Instantiate(eng.GetScene(), templates.Get("ads.json"));

    auto controller = AdsController::Instance();
    ASSERT_TRUE(controller);
    EXPECT_EQ(&controller->Object(), &object);
    ASSERT_NE(controller->Timer(), nullptr);
    EXPECT_FLOAT_EQ(controller->Timer()->TimeToDelay(), 7.5f);
    auto* overlay = object.Find("Blocker")->GetComponent<engine::CanvasGroup>();
    EXPECT_FALSE(overlay->BlocksRaycasts());

    // No ad is available here, so the callback runs inside ShowInterAd. Sampling the overlay
    // within the callback proves that it blocks during the report and is released only afterwards.
    std::vector<std::string> seen;
    controller->ShowInterAd([&](AdsResult r) {
        seen.push_back(std::string(ToString(r)) + (overlay->BlocksRaycasts() ? " blocking" : ""));
    });
    EXPECT_EQ(seen, std::vector<std::string>{"NotReady blocking"});
    EXPECT_FALSE(overlay->BlocksRaycasts());
}

TEST_F(AdSettingsLoadTest, ControllerOverlayMustBeACanvasGroup) {
    WriteValidSet();
    registry.RegisterComponent<engine::CanvasGroup>("CanvasGroup");
    fs::create_directories(root / "templates");
    // Blocker exists but has no components, so the name resolves and only the missing CanvasGroup
    // can be the reason for the error.
    Write("templates/ads.json", R"({
        "components": [{"type": "AdsController", "adSettings": "data/ads/general.json",
                        "blockingImage": "Blocker"}],
        "children": [{"name": "Blocker"}]
    })");
    engine::AssetLibrary assets(root.string(), registry);
    engine::TemplateLibrary templates(assets);
    try {
        // Load alone has to reject the template; no engine or scene is created, so the mistake
        // surfaces before anything is instantiated.
        templates.Load("ads.json");
        ADD_FAILURE() << "accepted an overlay without a CanvasGroup";
    } catch (const engine::TemplateError& e) {
        const std::string error = e.what();
        EXPECT_NE(error.find("ads.json"), std::string::npos) << error;
        EXPECT_NE(error.find("blockingImage"), std::string::npos) << error;
    }
}

}  // namespace
