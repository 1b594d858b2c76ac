/*
 * Exercises AddonOpener::OpenAddon against a fake file system, fake analytics and a fake Java
 * bridge, and pins the result for each way an open can end. OpenAddon is a static call that takes
 * just a path, so the fixture binds the fakes into a container and wires the process-wide holders
 * from it before a test runs. A test then arranges a failure, opens, and compares the result with
 * what the bridge, the log and analytics recorded. Unknown is the result that leaves a log line
 * and a report; a missing file, a missing app and a missing Java runtime stay silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "catalogue/addon_opener.h"
#include "catalogue/android_content_opener_wrapper.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "process_wide_holders.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_java_bridge.h"

namespace app {
namespace {

using engine::LogLevel;
using Wrapper = AndroidContentOpenerWrapper;

// SetUp puts a file here in the fake file system; the test that needs it missing deletes it again.
constexpr const char* kOpenerPath = "/data/addons/pack.zip";

// Members are destroyed in reverse order of declaration, so the container goes first, while the
// fakes bound into it still exist. GoogleTest builds a new fixture object for each test, so the
// fakes' records start empty.
class AddonOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs.AddFile(kOpenerPath, "add-on");
        // The helper class needs both the class and its static method registered. The activity
        // class becomes known through its field alone, so it has no AddClass call here.
        bridge.AddClass(Wrapper::kContentOpenerClass);
        bridge.SetStaticMethod(Wrapper::kContentOpenerClass, Wrapper::kOpenContentMethod);
        bridge.AddStaticObjectField(Wrapper::kActivityClass, Wrapper::kCurrentActivityField,
                                    "activity");
        container.Bind<platform::FileSystem>(fs);
        container.Bind<platform::Analytics>(analytics);
        // Comes last because it also wires the holders from the container, which by then has the
        // file system and analytics.
        UseBridge(bridge);
    }

    // The opener wired as the app wires it, with `other` as the container's bridge.
    void UseBridge(platform::JavaBridge& other) {
        // Unbinding first lets a test replace the bridge that SetUp bound; on the call from SetUp
        // itself nothing is bound yet. The wiring is repeated after each swap so that the holders
        // are set from the new binding.
        container.Unbind<platform::JavaBridge>();
        container.Bind<platform::JavaBridge>(other);
        WireProcessWideHolders(container);
    }

    // Lines() is not narrowed to a level as Messages(LogLevel::Error) is, so a stray warning fails
    // the test too.
    void ExpectNoTraffic() const {
        EXPECT_TRUE(log->Lines().empty());
        EXPECT_TRUE(analytics.Empty());
    }

    engine::ScopedLogSink log;
    fakes::FakeFileSystem fs;
    fakes::FakeAnalytics analytics;
    fakes::FakeJavaBridge bridge;
    engine::Container container;
};

TEST_F(AddonOpenerTest, OpensTheFileWithTheActivityAndThePath) {
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Success);

    ASSERT_EQ(bridge.Calls().size(), 1u);
    const auto& call = bridge.Calls()[0];
    EXPECT_EQ(call.className, Wrapper::kContentOpenerClass);
    // Spelled out instead of using kOpenContentMethod, so that changing the constant fails here:
    // the name has to match the Java method.
    EXPECT_EQ(call.method, "OpenContent");
    ASSERT_EQ(call.arguments.size(), 2u);
    // The alternative is asserted first because std::get throws when the variant holds the other
    // type.
    ASSERT_TRUE(std::holds_alternative<platform::JavaObjectHandle>(call.arguments[0]));
    EXPECT_EQ(bridge.ObjectName(std::get<platform::JavaObjectHandle>(call.arguments[0])),
              "activity");
    EXPECT_EQ(std::get<std::string>(call.arguments[1]), kOpenerPath);
    EXPECT_EQ(bridge.FieldReads(),
              std::vector<std::string>{std::string(Wrapper::kActivityClass) + ".currentActivity"});
    EXPECT_EQ(bridge.ReleasedClasses(), 1) << "the temporary activity class handle";
    ExpectNoTraffic();
}

// Two opens make two calls, but still two class lookups (helper and activity) and one field read.
// The live handles are the helper class and the activity object, since the activity class was
// released after the read.
TEST_F(AddonOpenerTest, SecondOpenReusesBothHandles) {
    ASSERT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Success);
    const auto cls = Wrapper::AJC();
    const auto context = Wrapper::Context();
    ASSERT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Success);

    EXPECT_EQ(Wrapper::AJC(), cls);
    EXPECT_EQ(Wrapper::Context(), context);
    EXPECT_EQ(bridge.FoundClasses().size(), 2u) << "each class looked up once";
    EXPECT_EQ(bridge.FieldReads().size(), 1u);
    EXPECT_EQ(bridge.Calls().size(), 2u);
    EXPECT_EQ(bridge.LiveHandles(), 2) << "the two kept handles, nothing leaked";
}

// The file is checked before Java is touched: not even a class lookup is recorded.
TEST_F(AddonOpenerTest, MissingFileIsDeletedWithoutAnyCall) {
    fs.Delete(kOpenerPath);
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Deleted);
    EXPECT_TRUE(bridge.FoundClasses().empty());
    EXPECT_TRUE(bridge.Calls().empty());
    ExpectNoTraffic();
}

TEST_F(AddonOpenerTest, NoAppForTheFileIsNotInstalledQuietly) {
    bridge.ThrowFromStaticMethod(Wrapper::kContentOpenerClass, "OpenContent",
                                 "android.content.ActivityNotFoundException",
                                 "No Activity found to handle Intent");
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::NotInstalled);
    ExpectNoTraffic();
}

// The exception's class is a plain RuntimeException and the telling name stands in its message, so
// looking at the class alone would give Unknown.
TEST_F(AddonOpenerTest, ActivityNotFoundAnywhereInTheMessageCounts) {
    bridge.ThrowFromStaticMethod(Wrapper::kContentOpenerClass, "OpenContent",
                                 "java.lang.RuntimeException",
                                 "caused by android.content.ActivityNotFoundException");
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::NotInstalled);
    ExpectNoTraffic();
}

TEST_F(AddonOpenerTest, NoJavaRuntimeIsNotSupportedQuietly) {
    bridge.SetNotSupported(true);
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::NotSuported);
    ExpectNoTraffic();
}

// One Java exception that must end as Unknown. The name becomes the test's suffix, so it has to be
// unique and free of spaces and punctuation.
struct UnknownCase {
    const char* name;
    const char* javaClass;
    const char* message;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's bytes.
void PrintTo(const UnknownCase& c, std::ostream* os) {
    *os << c.name;
}

class AddonOpenerUnknown : public AddonOpenerTest,
                           public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(AddonOpenerUnknown, IsLoggedOnceAndReportedOnce) {
    const auto& c = GetParam();
    bridge.ThrowFromStaticMethod(Wrapper::kContentOpenerClass, "OpenContent", c.javaClass,
                                 c.message);
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Unknown);

    const auto errors = log->Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // One error and one line in total: nothing was logged at another level.
    EXPECT_EQ(log->Lines().size(), 1u);
    EXPECT_NE(errors[0].find(c.javaClass), std::string::npos);
    ASSERT_EQ(analytics.UnhandledExceptions().size(), 1u);
    // The report carries the same text as the log line, so an entry in one can be found in the
    // other.
    EXPECT_EQ(analytics.UnhandledExceptions()[0].message, errors[0]);
    EXPECT_EQ(analytics.Sequence().size(), 1u);
}

// LowerCaseName shows that the search for the exception's name is case-sensitive:
// activitynotfoundexception does not give NotInstalled. NoMessage shows that the Java class still
// reaches the log when the message is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, AddonOpenerUnknown,
    ::testing::Values(UnknownCase{"Security", "java.lang.SecurityException", "denied"},
                      UnknownCase{"LowerCaseName", "java.lang.RuntimeException",
                                  "activitynotfoundexception"},
                      UnknownCase{"NoMessage", "java.lang.IllegalStateException", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddonOpenerTest, MissingHelperClassIsUnknown) {
    fakes::FakeJavaBridge empty;
    // The activity field is present, which leaves the missing helper class as the cause of the
    // failure.
    empty.AddStaticObjectField(Wrapper::kActivityClass, Wrapper::kCurrentActivityField, "a");
    UseBridge(empty);
    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Unknown);
    EXPECT_EQ(log->Messages(LogLevel::Error).size(), 1u);
    EXPECT_EQ(analytics.UnhandledExceptions().size(), 1u);
}

TEST_F(AddonOpenerTest, FailedActivityReadReleasesTheClassAndStoresNothing) {
    fakes::FakeJavaBridge noField;
    noField.AddClass(Wrapper::kContentOpenerClass);
    noField.SetStaticMethod(Wrapper::kContentOpenerClass, Wrapper::kOpenContentMethod);
    // Added without its field, so the class lookup succeeds and the read after it fails. That path
    // holds a class handle which must still be released.
    noField.AddClass(Wrapper::kActivityClass);
    UseBridge(noField);

    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Unknown);
    EXPECT_EQ(noField.ReleasedClasses(), 1);
    EXPECT_TRUE(noField.Calls().empty());

    EXPECT_EQ(AddonOpener::OpenAddon(kOpenerPath), AddonOpenResult::Unknown);
    EXPECT_EQ(noField.FieldReads().size(), 2u) << "nothing was stored, so it is read again";
    EXPECT_EQ(noField.ReleasedClasses(), 2);
}

// Reordering the enum, or inserting a result before Unknown, changes a number and fails here. The
// spelling NotSuported is pinned as well, since the name function must return it letter for
// letter.
TEST(AddonOpenResult, ValuesAreStable) {
    EXPECT_EQ(static_cast<int>(AddonOpenResult::Success), 0);
    EXPECT_EQ(static_cast<int>(AddonOpenResult::Deleted), 1);
    EXPECT_EQ(static_cast<int>(AddonOpenResult::NotInstalled), 2);
    EXPECT_EQ(static_cast<int>(AddonOpenResult::NotSuported), 3);
    EXPECT_EQ(static_cast<int>(AddonOpenResult::Unknown), 4);
    EXPECT_STREQ(AddonOpenResultName(AddonOpenResult::NotSuported), "NotSuported");
}

}  // namespace
}  // namespace app
