// The add-on opener and the share button through the real bridge, the app's Java classes and
// the desktop's stand-in device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/addon_opener.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "jni_test_util.h"
#include "platform/files/desktop_file_system.h"
#include "platform/java/jni_desktop_device.h"
#include "process_wide_holders.h"
#include "settings/app_review.h"
#include "settings/share_button.h"
#include "settings/store_settings.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_links.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using app::AddonOpenResult;
using engine::LogLevel;

constexpr const char* kDevice = "com.addoninstaller.desktop.StandInDevice";
constexpr const char* kView = "android.intent.action.VIEW";

// Gives each test its own data folder, a bridge with a launched activity, and a container wired
// with real files, fake analytics and that bridge. Class handles go through Keep so that TearDown
// can release them.
class JniAddonOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. The folder is still cleared first,
        // since a process id can come round again and an earlier run may have left files.
        dataDir = fs::temp_directory_path() /
                  ("addon-jni-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir / "addons");
        // The callback reads dataDir, so the folder has to be chosen before the bridge is built.
        bridge = std::make_unique<JniJavaBridge>(testing::TestBinding, [this](JniJavaBridge& b) {
            LaunchDesktopActivity(b, dataDir.string());
        });
        device = Keep(bridge->FindClass(kDevice));
        intent = Keep(bridge->FindClass("android.content.Intent"));
        // The Java VM lasts as long as the process, so handlers and started intents kept by the
        // device class would otherwise carry over from the test before.
        Device("reset", {});
        container.Bind<FileSystem>(files);
        container.Bind<Analytics>(analytics);
        container.Bind<JavaBridge>(*bridge);
        // Wiring comes after the three bindings, so the process-wide holders get a container that
        // can already supply them.
        app::WireProcessWideHolders(container);
    }
    void TearDown() override {
        for (auto cls : classes) bridge->Release(cls);
        fs::remove_all(dataDir);
    }

    // Records the handle for release in TearDown and passes it through, so a lookup and its
    // cleanup sit in one expression.
    JavaClassHandle Keep(JavaClassHandle cls) {
        classes.push_back(cls);
        return cls;
    }
    // A call whose result is read as text and released.
    std::string Text(JavaClassHandle cls, const std::string& method,
                     const std::vector<JavaArgument>& arguments) {
        const auto result = bridge->CallStatic(cls, method, arguments);
        // The text has to be read before the handle is released. A null result still gives a text
        // but holds nothing to release.
        const std::string text = bridge->Text(result);
        if (result) bridge->Release(result);
        return text;
    }
    std::string Device(const std::string& method, const std::vector<JavaArgument>& arguments) {
        return Text(device, method, arguments);
    }
    // Takes a path relative to the data folder, not to the add-on folder, so tests can also place
    // files outside "addons". Parent folders are created first because an ofstream does not make
    // them.
    std::string Install(const std::string& name, const std::string& content = "add-on") {
        const fs::path path = dataDir / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // "action | data | type | flags" of the last intent the device started.
    std::string LastStarted() {
        const auto last = bridge->CallStatic(device, "lastStarted", {});
        if (!last) return "nothing started";
        std::string text;
        // The getters are instance methods: the class is the intent's and the started intent goes
        // first in the arguments, as the receiver.
        for (const char* getter : {"getAction", "getData", "getType", "getFlags"}) {
            // The separator is skipped while the text is still empty, so it stands between values
            // and not in front of the first.
            if (!text.empty()) text += " | ";
            text += Text(intent, getter, {last});
        }
        bridge->Release(last);
        return text;
    }

    fs::path dataDir;
    // Held by pointer because it can only be built in SetUp, once the data folder is known.
    std::unique_ptr<JniJavaBridge> bridge;
    std::vector<JavaClassHandle> classes;
    JavaClassHandle device;
    JavaClassHandle intent;
    DesktopFileSystem files;
    fakes::FakeAnalytics analytics;
    // Declared after the bridge, the files and the analytics bound into it, so it is destroyed
    // before them.
    engine::Container container;
    engine::ScopedLogSink log;
};

TEST_F(JniAddonOpenerTest, AnInstalledFileOpensWithAReadGrantOnItsContentUri) {
    Device("installHandler", {std::string(kView), std::string("application/zip")});
    const std::string path = Install("addons/pack.zip");
    EXPECT_EQ(app::AddonOpener::OpenAddon(path), AddonOpenResult::Success);
    // The file's place below the data folder, "addons/pack.zip", becomes the path of the content
    // URI. The last value, 1, is Android's flag granting the receiver read access to that URI.
    EXPECT_EQ(LastStarted(),
              "android.intent.action.VIEW | content://com.addoninstaller.addons/addons/pack.zip | "
              "application/zip | 1");
    // Counted after the first open, which may keep handles for later use. A second open that
    // leaves the count unchanged shows that nothing leaks per call.
    const auto kept = bridge->LiveHandles();
    EXPECT_EQ(app::AddonOpener::OpenAddon(path), AddonOpenResult::Success);
    EXPECT_EQ(bridge->LiveHandles(), kept) << "the second open reuses the class and activity";
    EXPECT_EQ(Device("startedCount", {}), "2");
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_TRUE(analytics.Empty());
}

TEST_F(JniAddonOpenerTest, AGoneFileIsDeletedWithoutAJavaCall) {
    const std::string path = Install("addons/pack.zip");
    fs::remove(path);
    EXPECT_EQ(app::AddonOpener::OpenAddon(path), AddonOpenResult::Deleted);
    EXPECT_EQ(Device("startedCount", {}), "0");
}

TEST_F(JniAddonOpenerTest, NoAppForTheFileIsNotInstalledAndQuiet) {
    // SetUp's reset left the device without handlers, so no app can take the intent. This is an
    // ordinary outcome: neither the log nor the analytics may hear of it.
    EXPECT_EQ(app::AddonOpener::OpenAddon(Install("addons/pack.zip")),
              AddonOpenResult::NotInstalled);
    EXPECT_EQ(LastStarted(), "nothing started");
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_TRUE(analytics.Empty());
}

TEST_F(JniAddonOpenerTest, AnotherJavaFailureIsUnknownLoggedAndReportedOnce) {
    // With a handler for every type in place, the failure can only come from the exception planted
    // next, not from a missing app.
    Device("installHandler", {std::string(kView), std::string("*/*")});
    Device("failNextStart",
           {std::string("java.lang.IllegalStateException"), std::string("device busy")});
    EXPECT_EQ(app::AddonOpener::OpenAddon(Install("addons/pack.zip")), AddonOpenResult::Unknown);
    const auto errors = log->Messages(LogLevel::Error);
    // Fatal on purpose, since the next line indexes the first message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("java.lang.IllegalStateException: device busy"), std::string::npos)
        << errors[0];
    ASSERT_EQ(analytics.UnhandledExceptions().size(), 1u);
    EXPECT_NE(analytics.UnhandledExceptions()[0].message.find("device busy"), std::string::npos);
}

TEST_F(JniAddonOpenerTest, APathOutsideTheAddonFolderIsRefused) {
    // A handler for every type rules out a missing app as the reason for the refusals.
    Device("installHandler", {std::string(kView), std::string("*/*")});
    const std::string outside = Install("settings-copy.zip");
    // The link's own name lies inside the add-on folder and only its target is outside, so
    // comparing the path as written would let it through.
    const fs::path link = dataDir / "addons/link.zip";
    fs::create_symlink(outside, link);
    // This file lies beside the data folder, not in it, so TearDown does not remove it and the
    // test does so itself.
    const fs::path elsewhere =
        fs::temp_directory_path() / ("addon-jni-other-" + std::to_string(::getpid()) + ".zip");
    std::ofstream(elsewhere) << "x";
    // "addons-old" begins with "addons", so a plain text prefix check without a separator would
    // accept it.
    const std::string sibling = Install("addons-old/x.zip");
    for (const std::string& path :
         {outside, link.string(), (dataDir / "addons/../settings-copy.zip").string(),
          elsewhere.string(), sibling, (dataDir / "addons/../addons-old/x.zip").string()}) {
        // Without this, the message logged for one path would satisfy the check for the next.
        log->Clear();
        EXPECT_EQ(app::AddonOpener::OpenAddon(path), AddonOpenResult::Unknown) << path;
        EXPECT_TRUE(log->Contains(LogLevel::Error, "Not in the add-on folder")) << path;
    }
    fs::remove(elsewhere);
    EXPECT_EQ(Device("startedCount", {}), "0");
}

// Adds a probe for the content provider and the current activity to the opener's fixture. A test
// attaches a provider where it needs one.
class JniAddonProviderTest : public JniAddonOpenerTest {
  protected:
    void SetUp() override {
        JniAddonOpenerTest::SetUp();
        probe = Keep(bridge->FindClass("com.addoninstaller.test.ProviderProbe"));
        const auto activityClass = Keep(bridge->FindClass("com.addoninstaller.AppActivity"));
        activity = bridge->GetStaticObjectField(activityClass, "currentActivity");
        ASSERT_TRUE(activity) << "the desktop device launched the activity";
    }
    void TearDown() override {
        // Tests that expect attach to fail leave this handle null, so it is released only when
        // set.
        if (provider) bridge->Release(provider);
        bridge->Release(activity);
        JniAddonOpenerTest::TearDown();
    }
    std::string Failure(const std::string& method, const std::vector<JavaArgument>& arguments) {
        try {
            // An unexpected success comes back as "answered ...", which matches no expected
            // exception text and shows the answer in the failure message.
            return "answered " + Text(probe, method, arguments);
        } catch (const engine::JavaException& e) {
            return e.what();
        }
    }

    JavaClassHandle probe;
    JavaObjectHandle activity;
    JavaObjectHandle provider;
};

TEST_F(JniAddonProviderTest, ServesAddonFilesReadOnly) {
    Install("addons/pack.zip", "twelve bytes");
    // The two texts are the provider's exported and grant-permission settings; "false" and "true"
    // is the one combination these tests see accepted.
    provider =
        bridge->CallStatic(probe, "attach", {activity, std::string("false"), std::string("true")});
    const std::string uri = "content://com.addoninstaller.addons/addons/pack.zip";
    // The content "twelve bytes" is 12 characters long, so both the opened file and the query must
    // report 12.
    EXPECT_EQ(Text(probe, "openedSize", {provider, uri, std::string("r")}), "12");
    EXPECT_EQ(Text(probe, "queried", {provider, uri}), "pack.zip 12");
    for (const char* mode : {"w", "rw", "wt", "rwt"}) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with this exception.
        EXPECT_EQ(Failure("openedSize", {provider, uri, std::string(mode)})
                      .rfind("java.lang.SecurityException: Add-on files are read-only", 0),
                  0u)
            << mode;
    }
}

TEST_F(JniAddonProviderTest, RefusesUrisThatLeaveTheAddonFolder) {
    // The targets outside the folder really exist, so a refusal cannot be put down to a missing
    // file.
    Install("secret.txt", "private");
    // A sibling whose name starts with the add-on folder's is still outside it.
    Install("addons-old/x", "old");
    provider =
        bridge->CallStatic(probe, "attach", {activity, std::string("false"), std::string("true")});
    // "%2E%2E" is ".." in percent encoding, so decoding must not open a way out. The last URI has
    // the right path but another authority.
    for (const char* uri : {"content://com.addoninstaller.addons/addons/../secret.txt",
                            "content://com.addoninstaller.addons/addons/%2E%2E/secret.txt",
                            "content://com.addoninstaller.addons/addons/../addons-old/x",
                            "content://com.addoninstaller.addons/secret.txt",
                            "content://com.example.other/addons/pack.zip"}) {
        EXPECT_EQ(Failure("openedSize", {provider, std::string(uri), std::string("r")})
                      .rfind("java.lang.SecurityException: ", 0),
                  0u)
            << uri;
    }
}

TEST_F(JniAddonProviderTest, MustBePrivateAndGrantUriPermissions) {
    EXPECT_EQ(Failure("attach", {activity, std::string("true"), std::string("true")}),
              "java.lang.SecurityException: The add-on provider must not be exported");
    EXPECT_EQ(Failure("attach", {activity, std::string("false"), std::string("false")}),
              "java.lang.SecurityException: The add-on provider must grant URI permissions");
}

TEST_F(JniAddonOpenerTest, TheShareButtonStartsAChooserWithTheStoreLink) {
    fakes::FakeLinks links;
    auto settings = std::make_shared<app::StoreSettings>();
    settings->StoreHost = "store.example.com";
    settings->ApplicationIdentifier = "com.example.addons";
    settings->DeveloperAccountId = "dev";
    app::AppReview::Configure(links, settings);
    container.Bind<Links>(links);
    app::ShareButton button;
    button.Inject(container);

    button.ShowBoxShareWith();  // no app on the device: the chooser still opens, empty
    button.ShowBoxShareWith();
    EXPECT_EQ(Device("startedCount", {}), "2") << "no guard: twice is twice";
    EXPECT_TRUE(links.Shared().empty()) << "the Java share served, not the desktop fallback";
    const auto chooser = bridge->CallStatic(device, "lastStarted", {});
    EXPECT_EQ(Text(intent, "getAction", {chooser}), "android.intent.action.CHOOSER");
    // The chooser wraps the real request: the send intent travels inside it as an extra and has to
    // be taken out before its fields can be read.
    const auto shared = bridge->CallStatic(intent, "getParcelableExtra",
                                           {chooser, std::string("android.intent.extra.INTENT")});
    EXPECT_EQ(Text(intent, "getAction", {shared}), "android.intent.action.SEND");
    EXPECT_EQ(Text(intent, "getType", {shared}), "text/plain");
    // The link is built from StoreHost and ApplicationIdentifier as set above.
    EXPECT_EQ(Text(intent, "getStringExtra", {shared, std::string("android.intent.extra.TEXT")}),
              "https://store.example.com/store/apps/details?id=com.example.addons");
    EXPECT_EQ(Text(intent, "hasExtra", {shared, std::string("android.intent.extra.SUBJECT")}),
              "false");
    bridge->Release(shared);
    bridge->Release(chooser);
}

}  // namespace
}  // namespace platform
