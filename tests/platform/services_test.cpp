/*
 * Checks the desktop platform services one at a time, then the whole set that
 * CreateDesktopServices builds from its options. Where it can, a test replaces the machine with
 * something it controls: lists of interfaces, temporary folders, or callbacks in place of the link
 * opener and the clipboard. A scoped log sink catches messages, since several services report a
 * failure by logging it and not by throwing. Two tests change environment variables, which the
 * whole process shares, so they put them back before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/log.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_analytics.h"
#include "platform/desktop/desktop_links.h"
#include "platform/files/desktop_paths.h"
#include "platform/java/desktop_java_bridge.h"
#include "platform/web/desktop_reachability.h"
#include "platform_test_util.h"

namespace {

using platform::NetworkInterface;
using platform::NetworkReachability;
using platform_test::ReadFile;
using platform_test::TempDir;

TEST(ReachabilityTest, InterfacesClassify) {
    struct Case {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        NetworkReachability expected;
    };
    // After the name come three flags: up, loopback, has an address. An interface counts only if
    // it is up, has an address and is not loopback. With both mobile and wifi the local network
    // wins, whatever their order of listing suggests: rmnet0 comes first here.
    const Case cases[] = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {{"lo", true, true, true}}, NetworkReachability::NotReachable},
        {"ethernet up",
         {{"lo", true, true, true}, {"eth0", true, false, true}},
         NetworkReachability::ViaLocalNetwork},
        {"ethernet down", {{"eth0", false, false, true}}, NetworkReachability::NotReachable},
        {"no address", {{"wlan0", true, false, false}}, NetworkReachability::NotReachable},
        {"mobile only", {{"wwan0", true, false, true}}, NetworkReachability::ViaCarrier},
        {"mobile and wifi",
         {{"rmnet0", true, false, true}, {"wlan0", true, false, true}},
         NetworkReachability::ViaLocalNetwork},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ClassifyInterfaces(c.interfaces), c.expected) << c.name;
    }
}

TEST(ReachabilityTest, ForcedOfflineWinsOverTheInterfaces) {
    // `true` starts it forced offline, so the answer is the same whatever network the machine has.
    platform::DesktopReachability reachability(true);
    EXPECT_EQ(reachability.Current(), NetworkReachability::NotReachable);
    reachability.SetForcedOffline(false);
    // The expected value is worked out from the same machine's interfaces, so the test holds with
    // or without a network.
    EXPECT_EQ(reachability.Current(),
              platform::ClassifyInterfaces(platform::ListNetworkInterfaces()));
    auto interfaces = platform::ListNetworkInterfaces();
    // Shows that the listing really reads the system: an empty list would satisfy the comparison
    // above just as well.
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterface& i) {
        return i.loopback;
    })) << "the machine's loopback interface is listed";
}

TEST(AnalyticsTest, RecordsAreAppendedAsJsonLines) {
    TempDir dir;
    platform::DesktopAnalytics analytics(dir.Path());
    // A parameter without a value must stay in the record as null and not be dropped.
    analytics.LogEvent("Connection error", {{"Error", "Cannot connect to destination host"},
                                            {"UrlToFile", std::nullopt}});
    analytics.ReportError("0  /assets/a.bin", "");
    // The byte FF is never valid in UTF-8, and a strict JSON writer refuses it. The record must
    // still be written, and as JSON that parses.
    analytics.ReportUnhandledException(engine::IoError("boom \xff"));

    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadFile(dir / "analytics.jsonl"));
    // parse throws on a broken line, so this also checks that each record is complete on one line.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "Connection error");
    // Parameters are a list of pairs, not an object, so their order is part of what is compared.
    EXPECT_EQ(lines[0]["parameters"],
              nlohmann::json::parse(
                  R"([["Error", "Cannot connect to destination host"], ["UrlToFile", null]])"));
    EXPECT_EQ(lines[1]["kind"], "error");
    EXPECT_EQ(lines[1]["message"], "0  /assets/a.bin");
    EXPECT_EQ(lines[2]["kind"], "unhandledException");
    // Only the start is compared, which leaves open how the invalid byte at the end was written.
    EXPECT_EQ(lines[2]["message"].get<std::string>().rfind("IoError: boom", 0), 0u);
    EXPECT_TRUE(lines[2].contains("time"));

    // A second instance appends to the same file.
    platform::DesktopAnalytics(dir.Path()).ReportError("again", "trace");
    // The earlier instance is still alive here. The text of the new record is looked for in the
    // file as a whole.
    EXPECT_NE(ReadFile(dir / "analytics.jsonl").find("again"), std::string::npos);
}

TEST(AnalyticsTest, AnUnwritableFileIsLoggedOnce) {
    TempDir dir;
    engine::ScopedLogSink log;
    // The folder "missing" is never created, so the file inside it can't be opened.
    platform::DesktopAnalytics analytics(dir / "missing");
    EXPECT_NO_THROW(analytics.ReportError("a", ""));
    EXPECT_NO_THROW(analytics.ReportError("b", ""));
    // Two failed reports, one message: a lasting fault must not fill the log.
    EXPECT_EQ(log->Messages(engine::LogLevel::Error).size(), 1u);
}

TEST(JavaBridgeTest, DesktopBridgeIsNotSupported) {
    platform::DesktopJavaBridge bridge;
    EXPECT_THROW(bridge.FindClass("com.example.ContentOpener"), engine::NotSupportedError);
    // The handle 1 was never given out by the bridge; the call must be refused for being
    // unsupported whatever handle it gets.
    EXPECT_THROW(bridge.GetStaticObjectField({1}, "currentActivity"), engine::NotSupportedError);
    EXPECT_THROW(bridge.CallStatic({1}, "OpenContent", {std::string("/a")}),
                 engine::NotSupportedError);
    // The handle types are written out here because Release is overloaded and a bare {1} wouldn't
    // say which one is meant.
    EXPECT_THROW(bridge.Release(platform::JavaClassHandle{1}), engine::NotSupportedError);
    EXPECT_THROW(bridge.Release(platform::JavaObjectHandle{1}), engine::NotSupportedError);
}

TEST(JavaBridgeTest, JavaExceptionsCarryTheClassName) {
    // The Java class goes into the message, while TypeName stays "JavaException" for every Java
    // class, so code that needs the class has to read it from the text.
    auto e = platform::MakeJavaException("android.content.ActivityNotFoundException",
                                         "No Activity found to handle Intent");
    EXPECT_STREQ(e.what(),
                 "android.content.ActivityNotFoundException: No Activity found to handle Intent");
    EXPECT_STREQ(e.TypeName(), "JavaException");
}

TEST(LinksTest, OnlyWebLinksAreOpenedAndSharesAreLogged) {
    std::vector<std::string> opened;
    std::vector<std::string> clipboard;
    // The callbacks record what they are given and report success, so no browser opens and the
    // real clipboard isn't touched.
    platform::DesktopLinks links(
        [&](const std::string& url) {
            opened.push_back(url);
            return platform::LinkOutcome::Opened;
        },
        [&](const std::string& text) {
            clipboard.push_back(text);
            return true;
        });
    engine::ScopedLogSink log;
    using platform::LinkOutcome;
    EXPECT_EQ(links.OpenLink("https://example.org/store/apps/details?id=x"), LinkOutcome::Opened);
    // The scheme is matched without regard to case, and the link is handed on as it was written,
    // not in lower case.
    EXPECT_EQ(links.OpenLink("HTTP://example.org/"), LinkOutcome::Opened);
    EXPECT_EQ(links.OpenLink("file:///etc/passwd"), LinkOutcome::Failed);
    EXPECT_EQ(links.OpenLink("javascript:alert(1)"), LinkOutcome::Failed);
    // A good scheme is not enough: a line break inside the link refuses it too.
    EXPECT_EQ(links.OpenLink("https://example.org/\n--option"), LinkOutcome::Failed);
    // The exact list shows that the three refused links never reached the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store/apps/details?id=x",
                                                "HTTP://example.org/"}));
    // One error for each refused link; the two that opened add none.
    EXPECT_EQ(log->Messages(engine::LogLevel::Error).size(), 3u);

    EXPECT_EQ(links.ShareText("https://example.org/store/apps/details?id=x"), LinkOutcome::Copied);
    EXPECT_EQ(clipboard, std::vector<std::string>{"https://example.org/store/apps/details?id=x"});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Share: https://example.org/store"));
}

// What the opener and the clipboard answer is what the caller is told.
TEST(LinksTest, TheHandOversOutcomeReachesTheCaller) {
    using platform::LinkOutcome;
    // NoHandler and Failed must reach the caller as two different answers, not be merged into one
    // failure.
    for (const auto outcome : {LinkOutcome::Opened, LinkOutcome::NoHandler, LinkOutcome::Failed}) {
        platform::DesktopLinks links([outcome](const std::string&) { return outcome; },
                                     [](const std::string&) { return false; });
        EXPECT_EQ(links.OpenLink("https://example.org/"), outcome);
        EXPECT_EQ(links.ShareText("x"), LinkOutcome::Failed) << "a refused clipboard";
    }
}

TEST(LinksTest, WithoutAnOpenerOnThePathNothingOpensLinks) {
    TempDir empty;
    const char* saved = std::getenv("PATH");
    // Copied into a string, because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string before = saved ? saved : "";
    // An empty folder as the whole PATH: no program can be found, whatever the machine has
    // installed.
    setenv("PATH", empty.Root().c_str(), 1);
    engine::ScopedLogSink log;
    // The outcome is stored and checked only after PATH is restored, so the changed value lasts
    // for this one call. The links object has no opener passed in, so it has to search PATH
    // itself.
    const auto outcome = platform::DesktopLinks().OpenLink("https://example.org/");
    setenv("PATH", before.c_str(), 1);
    EXPECT_EQ(outcome, platform::LinkOutcome::NoHandler);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no xdg-open on PATH"));
}

TEST(LinksTest, SharingWithoutAWindowIsLoggedNotThrown) {
    engine::ScopedLogSink log;
    platform::DesktopLinks links;
    // Without a window there may be no clipboard to use, so the outcome isn't checked; the text
    // must still reach the log.
    EXPECT_NO_THROW(links.ShareText("hello"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Share: hello"));
}

TEST(PathsTest, DataFolderIsCreatedAndOverridable) {
    TempDir dir;
    // Both paths end in a slash, which the getters must drop. "nested" lies in a folder that
    // doesn't exist yet, so the parents have to be created as well.
    platform::DesktopPaths paths(dir / "assets/", dir / "data/nested/");
    EXPECT_EQ(paths.AssetsDir(), dir / "assets");
    EXPECT_EQ(paths.DataDir(), dir / "data/nested");
    EXPECT_TRUE(std::filesystem::is_directory(paths.DataDir()));
    // An empty assets folder is refused even though the data folder is a good one.
    EXPECT_THROW(platform::DesktopPaths("", dir / "d"), engine::ArgumentError);
}

TEST(PathsTest, DefaultDataFolderFollowsXdg) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may change the memory `old` points to. `old` itself is used
    // later only to tell whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(platform::DesktopPaths::DefaultDataDir(), "/xdg/data/addon-installer");
    // Unset and empty are different states, so a variable that wasn't there is removed and not set
    // to "".
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(DesktopServicesTest, BuildsTheWholeSetFromOptions) {
    TempDir dir;
    std::filesystem::create_directories(dir / "assets/strings");
    // The strings are copied into a folder of the test's own, so the set is built from these files
    // alone.
    std::filesystem::copy_file(platform_test::DataDir() + "/strings/en.json",
                               dir / "assets/strings/en.json");
    platform_test::WriteFile(dir / "assets/addon.bin", "payload");
    // The third option forces the set offline, as the reachability check below shows.
    auto s = platform::CreateDesktopServices({dir / "assets", dir / "data", true});
    EXPECT_EQ(s.paths->DataDir(), dir / "data");
    EXPECT_EQ(s.reachability->Current(), NetworkReachability::NotReachable);
    s.settings->SetInt("VolumeValue", 0);
    // The settings file must be there right after SetInt, without a separate save.
    EXPECT_TRUE(std::filesystem::exists(dir / "data/settings.json"));
    auto init = s.localization->Initialize();
    // Read only after Initialize, from the en.json copied above.
    EXPECT_EQ(s.localization->Get("AddonDataTable", "stoneName"), "Stone Tools");
    // A file from the assets folder, so the request must succeed although the set is forced
    // offline.
    auto request = s.webRequests->CreateGet("addon.bin");
    request->SetFileSink(dir / "data/addon.bin", true);
    request->Send();
    // Send doesn't wait for the copy, so the state is polled until it changes; the sink is read
    // only after that.
    while (request->State() == platform::WebRequestState::InProgress) {
    }
    EXPECT_EQ(ReadFile(dir / "data/addon.bin"), "payload");
    // The set carries the desktop bridge, which refuses Java calls like the one tested on its own
    // above.
    EXPECT_THROW(s.javaBridge->FindClass("x"), engine::NotSupportedError);
    EXPECT_TRUE(s.fileSystem->Exists(dir / "data/addon.bin"));
    ASSERT_NE(s.contentOpener, nullptr);
}

}  // namespace
