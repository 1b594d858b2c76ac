// The phone's services through the real bridge, the app's Java classes and the desktop's
// stand-in device, under the VM's JNI checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/log.h"
#include "jni_test_util.h"
#include "platform/android/android_services.h"
#include "platform/java/desktop_java_bridge.h"
#include "platform/java/java_app_calls.h"
#include "platform/java/java_app_state_notifier.h"
#include "platform/java/java_links.h"
#include "platform/java/java_paths.h"
#include "platform/java/java_reachability.h"
#include "platform/java/java_system_locale.h"
#include "platform/java/jni_desktop_device.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using engine::LogLevel;

// Dotted Java class name, the form that both JavaAppCalls::Call and JniJavaBridge::FindClass are
// given here.
constexpr const char* kDevice = "com.addoninstaller.desktop.StandInDevice";

class JniPhoneServicesTest : public ::testing::Test {
  protected:
    // The order matters: calls holds on to the bridge, and the reset goes through calls. The
    // callback launches the activity with filesDir as its files folder, so the path must be set by
    // then; it is, because member initialisers run before SetUp.
    void SetUp() override {
        bridge = std::make_unique<JniJavaBridge>(
            testing::TestBinding, [this](JniJavaBridge& b) { LaunchDesktopActivity(b, filesDir); });
        calls = std::make_unique<JavaAppCalls>(*bridge);
        Device("reset", {});
    }
    // The activity's handle goes back to the bridge that issued it, so it is released while that
    // bridge still exists. The calls object goes next because it refers to the bridge, which is
    // destroyed later with the fixture's members.
    void TearDown() override {
        if (activity) bridge->Release(activity);
        calls.reset();
    }

    // Whatever the Java method returns arrives as text, which is why a count is compared with "0"
    // and not with a number.
    std::string Device(const std::string& method, const std::vector<JavaArgument>& arguments) {
        return calls->Call(kDevice, method, arguments);
    }
    // Fetches the activity on first use and keeps the handle until TearDown releases it. Callers
    // borrow it and must not release it. The class handle is needed only to read the static field,
    // so it is given back at once.
    JavaObjectHandle Activity() {
        if (!activity) {
            const auto cls = bridge->FindClass(JavaAppCalls::kActivityClass);
            activity = bridge->GetStaticObjectField(cls, JavaAppCalls::kCurrentActivityField);
            bridge->Release(cls);
        }
        return activity;
    }
    void FinishActivity() { Device("finish", {Activity()}); }
    // "action | data | type | flags" of the last intent the device started.
    std::string LastStarted() {
        // The class and the intent are handles owned by this function, and each path out releases
        // what it got; when nothing was started there is no intent to release.
        const auto device = bridge->FindClass(kDevice);
        const auto last = bridge->CallStatic(device, "lastStarted", {});
        bridge->Release(device);
        if (!last) return "nothing started";
        std::string text;
        // A getter that returns Java null adds the word "null" and a number adds its digits, so an
        // intent with only an action reads "action | null | null | 0".
        for (const char* getter : {"getAction", "getData", "getType", "getFlags"}) {
            if (!text.empty()) text += " | ";
            text += calls->Call("android.content.Intent", getter, {last});
        }
        bridge->Release(last);
        return text;
    }

    testing_support::TempDir temp{"jni-phone"};
    // Declared after temp, whose path it uses, since members are initialised in order of
    // declaration. This only composes the path and creates no folder.
    std::string filesDir = temp / "files";
    std::unique_ptr<JniJavaBridge> bridge;
    std::unique_ptr<JavaAppCalls> calls;
    JavaObjectHandle activity;
    // Exists before SetUp runs, so a test that expects an empty log without clearing it also
    // covers the launch of the activity.
    engine::ScopedLogSink log;
};

TEST_F(JniPhoneServicesTest, TheDataDirectoryIsTheActivitysFilesFolder) {
    JavaPaths paths(*calls, "packaged");
    EXPECT_EQ(paths.DataDir(), filesDir);
    EXPECT_EQ(paths.AssetsDir(), "packaged");
    // Equal paths alone would not show that the folder exists, so this is checked separately.
    EXPECT_TRUE(std::filesystem::is_directory(filesDir));
}

TEST_F(JniPhoneServicesTest, ReachabilityFollowsTheActiveNetwork) {
    const struct {
        const char* network;
        NetworkReachability expected;
        const char* logged;  // "" when nothing is
    } cases[] = {
        {"wifi", NetworkReachability::ViaLocalNetwork, ""},
        {"mobile", NetworkReachability::ViaCarrier, ""},
        {"none", NetworkReachability::NotReachable, ""},
        {"connecting", NetworkReachability::NotReachable, ""},
        {"absent", NetworkReachability::NotReachable, ""},
        {"denied", NetworkReachability::NotReachable,
         "Cannot read the network state: java.lang.SecurityException: ConnectivityService"},
    };
    // One object serves all the cases, so Current has to read the network anew on each call; a
    // remembered first answer would fail at "mobile".
    JavaReachability reachability(*calls);
    for (const auto& c : cases) {
        log->Clear();
        Device("setNetwork", {std::string(c.network)});
        EXPECT_EQ(reachability.Current(), c.expected) << c.network;
        // Tests the first character: for "" that is the terminating zero, and the case then
        // demands a log without a single line.
        if (*c.logged) {
            EXPECT_TRUE(log->Contains(LogLevel::Error, c.logged)) << c.network;
        } else {
            EXPECT_TRUE(log->Lines().empty()) << c.network;
        }
    }
}

TEST_F(JniPhoneServicesTest, ALinkOpensThroughAViewIntent) {
    // Without a handler for web links the start fails with ActivityNotFoundException, as the first
    // case of the next test shows.
    Device("installHandler", {std::string("android.intent.action.VIEW"), std::string("web")});
    JavaLinks links(*calls);
    links.OpenLink("https://store.example.com/store/apps/details?id=com.example.addons");
    EXPECT_EQ(LastStarted(),
              "android.intent.action.VIEW | "
              "https://store.example.com/store/apps/details?id=com.example.addons | null | 0")
        << "an activity starts it in its own task: no flag";
    EXPECT_TRUE(log->Messages(LogLevel::Error).empty());
}

// The first case fails at the start itself, for want of a browser. The other two have one
// installed, so only the check of the link can refuse them.
TEST_F(JniPhoneServicesTest, ALinkThatCannotOpenIsLoggedAndStartsNothing) {
    const struct {
        const char* url;
        bool browser;
        const char* logged;
    } cases[] = {
        {"https://example.com/", false, "android.content.ActivityNotFoundException"},
        {"file:///etc/passwd", true, "java.lang.IllegalArgumentException: Not a web link"},
        {"javascript:alert(1)", true, "Not a web link"},
    };
    JavaLinks links(*calls);
    for (const auto& c : cases) {
        Device("reset", {});
        if (c.browser) {
            Device("installHandler",
                   {std::string("android.intent.action.VIEW"), std::string("web")});
        }
        // Cleared after the device is prepared, so an error from the case before cannot satisfy
        // the check below.
        log->Clear();
        links.OpenLink(c.url);
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.logged)) << c.url;
        EXPECT_EQ(Device("startedCount", {}), "0") << c.url;
    }
}

TEST_F(JniPhoneServicesTest, AJavaFailureOfTheDeviceIsLoggedNotThrown) {
    // Arms a single failure with the exception's class and message; the log is expected to show
    // them joined as "class: message".
    Device("failNextStart",
           {std::string("java.lang.IllegalStateException"), std::string("device busy")});
    JavaLinks links(*calls);
    links.ShareText("look");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "java.lang.IllegalStateException: device busy"));
    links.ShareText("look");  // the failure was for one start only
    // The started intent is the chooser that wraps the share, so it has no data or type of its
    // own, and the shared text does not appear here.
    EXPECT_EQ(LastStarted(), "android.intent.action.CHOOSER | null | null | 0");
}

TEST_F(JniPhoneServicesTest, TheDevicesLanguageIsTheSystemLocale) {
    const struct {
        const char* tag;
        std::vector<std::string> expected;
    } cases[] = {
        {"ru-RU", {"ru-RU"}},
        {"pt-BR", {"pt-BR"}},
        {"en", {"en"}},
        {"", {}},
    };
    // The tag is passed on whole, region included: "pt-BR" is not cut to "pt". An empty tag gives
    // an empty list, not a list holding an empty text, and counts as no error.
    JavaSystemLocale locale(*calls);
    for (const auto& c : cases) {
        Device("setLanguage", {std::string(c.tag)});
        EXPECT_EQ(locale.PreferredLocales(), c.expected) << c.tag;
    }
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(JniPhoneServicesTest, PausesAndResumptionsReachTheAppStateInOrder) {
    JavaAppStateNotifier notifier(*calls);
    std::vector<AppState> seen;
    notifier.Subscribe([&](AppState s) { seen.push_back(s); });
    notifier.Poll();
    EXPECT_TRUE(seen.empty()) << "the app starts in the foreground";
    Device("pause", {Activity()});
    notifier.Poll();
    EXPECT_EQ(seen, std::vector<AppState>{AppState::Background});
    // A quick leave and return between two frames is still both.
    Device("resume", {Activity()});
    // After the first poll the list holds Background alone. Resume, pause and resume then add
    // three entries, which makes four; a notifier that reported only the latest state would end
    // with two.
    Device("pause", {Activity()});
    Device("resume", {Activity()});
    notifier.Poll();
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground,
                                           AppState::Background, AppState::Foreground}));
    notifier.Poll();
    EXPECT_EQ(seen.size(), 4u) << "each pause is taken once";
    EXPECT_EQ(notifier.Current(), AppState::Foreground);
}

TEST_F(JniPhoneServicesTest, WithoutAnActivityEachServiceSaysSo) {
    Activity();
    FinishActivity();
    // Without a data folder there is nothing to fall back on, so the constructor throws. The
    // services below instead give a neutral answer and log an error.
    EXPECT_THROW(JavaPaths(*calls, "packaged"), engine::NullReferenceError);

    JavaReachability reachability(*calls);
    EXPECT_EQ(reachability.Current(), NetworkReachability::NotReachable);
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "No activity is running for com.addoninstaller.NetworkState"));

    // The next check looks for the same words, so an old line left in the log would let it pass.
    log->Clear();
    JavaLinks(*calls).OpenLink("https://example.com/");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "No activity is running"));

    log->Clear();
    EXPECT_TRUE(JavaSystemLocale(*calls).PreferredLocales().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "No activity is running"));
}

// Uses the plain bridge, with no VM behind it. Polling is repeated work, so a lasting failure must
// not add a line each time: two polls leave one error.
TEST(JniPhoneServicesWithoutJava, TheLifecycleFailureIsLoggedOnce) {
    DesktopJavaBridge bridge;
    JavaAppCalls calls(bridge);
    JavaAppStateNotifier notifier(calls);
    engine::ScopedLogSink log;
    notifier.Poll();
    notifier.Poll();
    EXPECT_EQ(log->Messages(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Cannot read the app's lifecycle"));
    EXPECT_THROW(JavaPaths(calls, "packaged"), engine::NotSupportedError);
}

// The language is set before the services exist because initialising the localisation reads it to
// pick the start locale: "ru-RU" finds "ru". The first set stays alive in a local variable while
// the second is attempted.
TEST_F(JniPhoneServicesTest, ThePhoneSetComposesOverTheActivity) {
    Device("setLanguage", {std::string("ru-RU")});
    AndroidOptions options;
    options.assetsDir = ADDON_SOURCE_ASSETS;
    std::string logged;
    options.openLog = [&](const std::string& dir) { logged = dir; };
    auto services = CreateAndroidServices(*bridge, options);
    EXPECT_EQ(services.paths->DataDir(), filesDir);
    EXPECT_EQ(logged, filesDir) << "the log opens in the data directory";
    EXPECT_FALSE(services.storage->DataDirectoryReadOnly());
    EXPECT_EQ(services.reachability->Current(), NetworkReachability::ViaLocalNetwork);
    auto init = services.localization->Initialize();
    ASSERT_TRUE(init.IsDone());
    init.Result();
    EXPECT_EQ(services.localization->SelectedLocale().code, "ru") << "the device's language";
    // A second instance over the same folder is refused, as on the desktop.
    EXPECT_ANY_THROW(CreateAndroidServices(*bridge, options));
}

}  // namespace
}  // namespace platform
