/*
 * Exercises the fakes for the file system, web requests, Java bridge, localization and analytics,
 * so that tests built on them can rely on how they behave. The file system fake runs the same
 * steps as the real desktop one and has to agree after each. The others are set up with scripted
 * answers or failures and then checked for their results and for the calls they recorded. State
 * carries over from call to call within a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/errors.h"
#include "platform/files/desktop_file_system.h"
#include "platform_test_util.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_java_bridge.h"
#include "support/fakes/fake_localization.h"
#include "support/fakes/fake_web_request.h"

namespace {

using platform::WebRequestState;

// The name of the error a call throws ("" for none).
std::string Outcome(const std::function<void()>& action) {
    try {
        action();
        return "";
    } catch (const engine::Error& e) {
        // The name is returned as text so that two outcomes can be compared. An exception that is
        // not an engine::Error passes through and fails the test.
        return e.TypeName();
    }
}

// The fake file system must fail where the real one does, with the same error kinds.
TEST(FakeFileSystemTest, BehavesLikeTheDesktopOne) {
    platform_test::TempDir dir;
    const std::string root = dir.Path();
    platform::DesktopFileSystem real;
    fakes::FakeFileSystem fake;
    // Both sides use the same root string, so one step can serve both. The temporary folder exists
    // on disk already, while the fake has to be told about it.
    fake.AddDirectory(root);

    using Step = std::function<void(platform::FileSystem&)>;
    auto writeFile = [&](const std::string& name) {
        // The name is copied because the returned step outlives this call; the rest are locals of
        // the test and can be held by reference.
        return [&, name](platform::FileSystem& fs) {
            // The address tells which side is being run. The content is the file's own name, so it
            // still shows where a file came from after a rename.
            if (&fs == &real) {
                platform_test::WriteFile(root + "/" + name, name);
            } else {
                fake.WriteFile(root + "/" + name, name);
            }
        };
    };
    struct Case {
        const char* name;
        Step step;
    };
    // The steps build on each other. The first rename takes a away, which makes the next one a
    // rename of a missing file, and writing a again gives the following step a source while b is
    // occupied. Folder x must not exist until "create folders", or the two missing-folder steps
    // would test something else.
    const Case cases[] = {
        {"write a", writeFile("a")},
        {"rename a to b", [&](auto& fs) { fs.Rename(root + "/a", root + "/b"); }},
        {"rename missing", [&](auto& fs) { fs.Rename(root + "/a", root + "/c"); }},
        {"write a again", writeFile("a")},
        {"rename onto existing", [&](auto& fs) { fs.Rename(root + "/a", root + "/b"); }},
        {"rename into missing folder", [&](auto& fs) { fs.Rename(root + "/a", root + "/x/a"); }},
        {"delete missing file", [&](auto& fs) { fs.Delete(root + "/zzz"); }},
        {"delete in missing folder", [&](auto& fs) { fs.Delete(root + "/x/zzz"); }},
        {"create folders", [&](auto& fs) { fs.CreateDirectories(root + "/x/y"); }},
        {"create folders again", [&](auto& fs) { fs.CreateDirectories(root + "/x/y"); }},
        {"create folders through a file", [&](auto& fs) { fs.CreateDirectories(root + "/a/y"); }},
        {"fsync missing file", [&](auto& fs) { fs.FsyncFile(root + "/zzz"); }},
        {"delete a", [&](auto& fs) { fs.Delete(root + "/a"); }},
        {"empty path", [&](auto& fs) { fs.Delete(""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Either both succeed, giving two empty strings, or both throw the same kind of error.
        // Each step runs once on each side, and the sides share no state.
        EXPECT_EQ(Outcome([&] { c.step(fake); }), Outcome([&] { c.step(real); }));
        // Compared after each step, so a fake that throws the right error but leaves the wrong
        // files behind is caught at the step that did it.
        for (const char* name : {"a", "b", "c", "x/a"}) {
            EXPECT_EQ(fake.Exists(root + "/" + name), real.Exists(root + "/" + name)) << name;
        }
        EXPECT_EQ(fake.DirectoryExists(root + "/x/y"), real.DirectoryExists(root + "/x/y"));
    }
    EXPECT_EQ(fake.Content(root + "/b"), "a");
    EXPECT_EQ(fake.Join("/d", "f"), real.Join("/d", "f"));
    EXPECT_EQ(fake.DirectoryOf("/d/f"), real.DirectoryOf("/d/f"));
}

TEST(FakeFileSystemTest, InjectedFailuresAndRecordedCalls) {
    fakes::FakeFileSystem fs;
    fs.AddFile("/data/a.temp", "x");
    // Arms a single failure, which the first Rename below uses up.
    fs.FailNext(fakes::FakeFileSystem::Op::Rename, engine::IoError("Disk full. test"));
    EXPECT_THROW(fs.Rename("/data/a.temp", "/data/a"), engine::IoError);
    fs.Rename("/data/a.temp", "/data/a");  // only the next call failed
    EXPECT_EQ(fs.Files(), std::vector<std::string>{"/data/a"});
    // Two equal entries: the call that failed is recorded as well as the one that worked.
    EXPECT_EQ(fs.Calls(), (std::vector<std::string>{"Rename /data/a.temp -> /data/a",
                                                    "Rename /data/a.temp -> /data/a"}));
    fs.SetRandomNames({"fixed"});
    EXPECT_EQ(fs.RandomFileName(), "fixed");
    // The one scripted name is used up by now, so these are generated and have to differ from each
    // other.
    EXPECT_NE(fs.RandomFileName(), fs.RandomFileName());
}

TEST(FakeWebRequestTest, FollowsItsScriptOnePollAtATime) {
    fakes::FakeFileSystem fs;
    fs.AddDirectory("/data");
    fakes::FakeWebRequestFactory factory(&fs);
    // Five progress values, one for each poll that finds the request still running; the body is
    // complete after them.
    factory.Respond("/assets/a.bin", fakes::FakeResponse::Ok("body", {0, 0, 0.5f, 0.5f, 1}));
    auto request = factory.CreateGet("/assets/a.bin");
    request->SetFileSink("/data/x.temp", true);
    EXPECT_EQ(fs.Content("/data/x.temp"), "") << "the sink is created at once";
    EXPECT_EQ(request->State(), WebRequestState::InProgress) << "before Send";
    request->Send();
    std::vector<float> seen;
    // Reading State moves the script on by one step, and DownloadProgress then gives that step's
    // value. A second read of State inside the loop would skip values.
    while (request->State() == WebRequestState::InProgress)
        seen.push_back(request->DownloadProgress());
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 0.5f, 0.5f, 1}));
    EXPECT_EQ(request->State(), WebRequestState::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(fs.Content("/data/x.temp"), "body");
    auto record = factory.Last();
    // State is read eight times in all: once before Send, six times by the loop (five in progress,
    // one finished) and once after it. Six are counted, so not every read is a poll.
    EXPECT_EQ(record->polls, 6);
    request.reset();
    // The record is fetched before the request is destroyed and stays readable afterwards, which
    // is how a test can see that the request was released.
    EXPECT_TRUE(record->released);
}

TEST(FakeWebRequestTest, DefaultIsNotFoundAndAbortRemovesTheSink) {
    fakes::FakeFileSystem fs;
    fs.AddDirectory("/data");
    fakes::FakeWebRequestFactory factory(&fs);
    // No response was registered for this path, so the factory's default answers.
    auto missing = factory.CreateGet("/assets/none");
    missing->Send();
    EXPECT_EQ(missing->State(), WebRequestState::ProtocolError);
    EXPECT_EQ(missing->ResponseCode(), 404);
    EXPECT_EQ(missing->Error(), "HTTP/1.1 404 Not Found");

    auto held = fakes::FakeResponse::Ok("body", {0.25f});
    // One progress value would normally last for one poll; held, the request stays in progress for
    // all five below and ends only through Abort.
    held.hold = true;
    factory.Respond("/assets/slow", held);
    auto request = factory.CreateGet("/assets/slow");
    request->SetFileSink("/data/s.temp", true);
    request->Send();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(request->State(), WebRequestState::InProgress);
    request->Abort();
    EXPECT_EQ(request->State(), WebRequestState::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_FALSE(fs.Exists("/data/s.temp"));
    EXPECT_TRUE(factory.Last()->aborted);

    // Passed as an exception_ptr, which keeps the error's exact type. It applies to one creation
    // only: the second one for the same path succeeds.
    factory.FailCreate("/bad", std::make_exception_ptr(engine::ArgumentError("bad")));
    EXPECT_THROW(factory.CreateGet("/bad"), engine::ArgumentError);
    EXPECT_NO_THROW(factory.CreateGet("/bad"));
}

TEST(FakeJavaBridgeTest, ScriptsClassesFieldsAndMethods) {
    fakes::FakeJavaBridge bridge;
    bridge.AddStaticObjectField("com.addoninstaller.AppActivity", "currentActivity", "activity");
    bridge.SetStaticMethod("com.addoninstaller.ContentOpener", "OpenContent");
    auto appActivity = bridge.FindClass("com.addoninstaller.AppActivity");
    auto activity = bridge.GetStaticObjectField(appActivity, "currentActivity");
    EXPECT_EQ(bridge.ObjectName(activity), "activity");
    bridge.Release(appActivity);
    auto opener = bridge.FindClass("com.addoninstaller.ContentOpener");
    bridge.CallStatic(opener, "OpenContent", {activity, std::string("/data/a.bin")});
    ASSERT_EQ(bridge.Calls().size(), 1u);
    EXPECT_EQ(bridge.Calls()[0].method, "OpenContent");
    EXPECT_EQ(std::get<std::string>(bridge.Calls()[0].arguments[1]), "/data/a.bin");
    EXPECT_EQ(bridge.ReleasedClasses(), 1);
    // Three handles were given out, for the two classes and the activity object, and one was
    // released.
    EXPECT_EQ(bridge.LiveHandles(), 2);
    EXPECT_THROW(bridge.GetStaticObjectField(appActivity, "currentActivity"), engine::ArgumentError)
        << "a released handle is not usable";

    // Replaces the working answer set for this method above; the class handle obtained earlier
    // stays in use.
    bridge.ThrowFromStaticMethod("com.addoninstaller.ContentOpener", "OpenContent",
                                 "android.content.ActivityNotFoundException", "No Activity");
    try {
        bridge.CallStatic(opener, "OpenContent", {});
        // Reached only if the call returns without throwing.
        FAIL();
    } catch (const engine::JavaException& e) {
        EXPECT_STREQ(e.what(), "android.content.ActivityNotFoundException: No Activity");
    }
    // A class exists in the fake only once a field or method has been registered for it.
    EXPECT_THROW(bridge.FindClass("com.example.Missing"), engine::JavaException);
    EXPECT_THROW(bridge.GetStaticObjectField(opener, "nothing"), engine::JavaException);
    bridge.SetNotSupported(true);
    // The same class was found earlier in this test, so the error comes from the switch and not
    // from a missing class.
    EXPECT_THROW(bridge.FindClass("com.addoninstaller.ContentOpener"), engine::NotSupportedError);
}

// Holds references across the wait, so the localization and the log must outlive the returned
// task. It runs up to the co_await when called: the test awaits neither task, yet both are already
// waiting when initialisation completes.
engine::Task<void> AwaitInit(platform::Localization& localization, std::vector<std::string>& log) {
    log.push_back("waiting");
    co_await localization.Initialize();
    log.push_back("initialised with " + std::to_string(localization.AvailableLocales().size()));
}

TEST(FakeLocalizationTest, ManualInitialisationResumesWaiters) {
    fakes::FakeLocalization localization;
    localization.SetManualInitialization(true);
    localization.SetString("en", "T", "Hello", "Hello, {name}! {name}?");
    std::vector<std::string> log;
    auto first = AwaitInit(localization, log);
    auto second = AwaitInit(localization, log);
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(localization.AvailableLocales().empty());
    // The string is set, but before initialisation the lookup still gives the fallback text, built
    // from the key and the table.
    EXPECT_EQ(localization.Get("T", "Hello"), "No translation found for 'Hello' in T");
    localization.CompleteInitialization();
    // The waiters are resumed inside CompleteInitialization, so both tasks are done as soon as it
    // returns.
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "waiting", "initialised with 2",
                                             "initialised with 2"}));
    // Each occurrence of the placeholder is filled in, not just the first.
    EXPECT_EQ(localization.Get("T", "Hello", {{"name", "Ann"}}), "Hello, Ann! Ann?");
    std::vector<std::string> changes;
    localization.AddLocaleChangedListener(
        [&](const platform::Locale& l) { changes.push_back(l.code); });
    localization.SetSelectedLocale(localization.AvailableLocales()[1]);
    EXPECT_EQ(changes, std::vector<std::string>{"ru"});
    // The text was set for en only; with ru selected the lookup does not fall back to English.
    EXPECT_EQ(localization.Get("T", "Hello"), "No translation found for 'Hello' in T");
}

TEST(FakeAnalyticsTest, RecordsInOrder) {
    fakes::FakeAnalytics analytics;
    analytics.LogEvent("Connection error", {{"Error", "x"}, {"UrlToFile", std::nullopt}});
    analytics.ReportError("0  u", "");
    analytics.ReportUnhandledException(engine::IoError("boom"));
    // Three kinds of report share one list, each with its own prefix, so their relative order can
    // be checked. Event parameters are not part of it.
    EXPECT_EQ(analytics.Sequence(),
              (std::vector<std::string>{"event Connection error", "error 0  u",
                                        "unhandled IoError: boom"}));
    // The parameter without a value is kept as absent instead of being dropped or turned into
    // empty text.
    EXPECT_FALSE(analytics.Events()[0].parameters[1].second.has_value());
}

}  // namespace
