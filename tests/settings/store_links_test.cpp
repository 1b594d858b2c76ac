/*
 * Taps the Rate, More and Share buttons of a small scene and checks what reaches the outside:
 * links opened, links shared or calls into Java. SetUp writes the settings and the scene template,
 * a test's own Load builds the scene, and Tap then finds a button by name and clicks it. A share
 * takes one of two routes: the Java intent calls, which ScriptJava answers and logs in javaLog, or
 * the platform share when the bridge is not supported.
 */
#include <gtest/gtest.h>

#include "../app/shell_fixture.h"
#include "engine/ui/ui.h"
#include "settings/app_review.h"
#include "settings/share_button.h"
#include "settings/store_settings.h"
#include "store_buttons.h"

namespace app::testing {
namespace {

class StoreLinksTest : public ShellTest {
  protected:
    void SetUp() override {
        Write("data/store.json", kStoreSettingsJson);
        Write("templates/buttons.json", kStoreButtonsJson);
    }
    void Tap(const char* name) { buttons->Find(name)->GetComponent<engine::Button>()->Click(); }
    void Load() { buttons = &LoadScene("buttons.json"); }
    // Scripts the Java side of a share sheet; each call is logged with its arguments' names.
    void ScriptJava() {
        javaBridge.AddStaticObjectField(ShareButton::kActivityClass, "currentActivity", "activity");
        // The stored callback outlives this helper, so it copies the name and keeps only the
        // pointer to the result, which is a string literal. A null result stands for a Java method
        // that gives no object back.
        auto method = [this](const char* cls, std::string name, const char* result) {
            javaBridge.SetStaticMethod(cls, name, [this, name, result](const auto& arguments) {
                std::string line = name;
                for (const auto& a : arguments) {
                    line += " ";
                    if (auto* s = std::get_if<std::string>(&a)) {
                        line += *s;
                    } else {
                        // An argument is either a string or a handle; another kind makes std::get
                        // throw. A null handle is logged as "null", as for the second argument of
                        // createChooser.
                        const auto handle = std::get<platform::JavaObjectHandle>(a);
                        line += handle ? javaBridge.ObjectName(handle) : "null";
                    }
                }
                javaLog.push_back(line);
                // Each call hands out a new handle, even when the setters give back the same
                // intent, so one share has five objects from these calls to release.
                return result ? javaBridge.NewObject(result) : platform::JavaObjectHandle{};
            });
        };
        method(ShareButton::kActivityClass, "startActivity", nullptr);
        method(ShareButton::kIntentClass, "<init>", "intent");
        for (const char* m : {"setAction", "setType", "putExtra"}) {
            method(ShareButton::kIntentClass, m, "intent");
        }
        method(ShareButton::kIntentClass, "createChooser", "chooser");
    }

    std::vector<std::string> javaLog;
    // Null until Load, so Tap must come after it.
    engine::SceneObject* buttons = nullptr;
};

// Formed from the host and the application identifier in kStoreSettingsJson; change both together.
const char* kDetails = "https://store.example.com/store/apps/details?id=com.example.addons";

TEST_F(StoreLinksTest, RateAndMoreOpenTheStoreLinks) {
    Load();
    Tap("Rate");
    Tap("More");
    Tap("Rate");
    EXPECT_EQ(
        links.Opened(),
        (std::vector<std::string>{
            kDetails, "https://store.example.com/store/apps/dev?id=Example%20Dev", kDetails}));
}

TEST_F(StoreLinksTest, LinksAreFormedOnceOnFirstUse) {
    Load();
    EXPECT_EQ(AppReview::AppBundleUrl(), kDetails);
    auto settings = assets->LoadData<StoreSettings>("data/store.json");
    settings->ApplicationIdentifier = "com.example.other";
    EXPECT_EQ(AppReview::AppBundleUrl(), kDetails) << "never changes once formed";
    // Asked for here for the first time, but built from the host and the account id, which the
    // change above left alone.
    EXPECT_EQ(AppReview::MoreModsUrl(),
              "https://store.example.com/store/apps/dev?id=Example%20Dev");
    settings->ApplicationIdentifier = "com.example.addons";
}

TEST_F(StoreLinksTest, OnTheDesktopTheShareFallsBackToThePlatformShare) {
    javaBridge.SetNotSupported(true);
    Load();
    Tap("Share");
    Tap("Share");
    EXPECT_EQ(links.Shared(), (std::vector<std::string>{kDetails, kDetails}));
    EXPECT_TRUE(log->Messages(engine::LogLevel::Exception).empty())
        << "an unsupported bridge is no error";
}

TEST_F(StoreLinksTest, ShareBuildsTheSendIntentAndStartsTheChooser) {
    ScriptJava();
    Load();
    Tap("Share");
    EXPECT_EQ(javaLog, (std::vector<std::string>{
                           "<init>",
                           "setAction intent android.intent.action.SEND",
                           "setType intent text/plain",
                           std::string("putExtra intent android.intent.extra.TEXT ") + kDetails,
                           "createChooser intent null",
                           "startActivity activity chooser",
                       }));
    EXPECT_EQ(javaBridge.LiveHandles(), 0) << "every handle is released";
    // The platform share is not used as well when the Java route works.
    EXPECT_TRUE(links.Shared().empty());
    Tap("Share");
    // Six calls for each tap, so two taps make twelve.
    EXPECT_EQ(javaLog.size(), 12u) << "no guard: a second chooser";
}

TEST_F(StoreLinksTest, AJavaFailureOfTheShareIsNotHandled) {
    ScriptJava();
    javaBridge.ThrowFromStaticMethod(ShareButton::kActivityClass, "startActivity",
                                     "android.content.ActivityNotFoundException", "no chooser");
    Load();
    auto* share = buttons->Find("Share")->GetComponent<ShareButton>();
    // Called directly instead of through Tap, so the exception is seen as it leaves the button's
    // own method.
    EXPECT_THROW(share->ShowBoxShareWith(), engine::JavaException);
    EXPECT_EQ(javaBridge.LiveHandles(), 0);
    EXPECT_TRUE(links.Shared().empty());
}

TEST_F(StoreLinksTest, BadStoreSettingsNameTheFileAndTheProblem) {
    // The host carries a path and a question mark, which would turn the rest of a link built on it
    // into a query.
    Write("data/bad_store.json", R"({"type": "StoreSettings", "StoreHost": "evil.example/x?",
        "ApplicationIdentifier": "a", "DeveloperAccountId": "b"})");
    try {
        assets->LoadDataAsset("data/bad_store.json");
        // Reached only when loading succeeds; without it the test would pass with no error thrown.
        ADD_FAILURE() << "expected a template error";
    } catch (const engine::TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("data/bad_store.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("StoreHost"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace app::testing
