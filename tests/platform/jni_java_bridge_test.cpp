/*
 * Drives JniJavaBridge against a real desktop Java VM, with a Java probe class on the other side.
 * Calls go out with a class handle, a method name and arguments; results come back as handles,
 * which the helper Call turns into text and releases. The tests cover overload choice, exceptions,
 * UTF-16 text, threads and handle ownership. Each fixture test must release the handles it made,
 * because TearDown counts those still alive. The last two tests use no fixture and look at a
 * missing VM and at changed VM options.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/errors.h"
#include "jni_test_util.h"
#include "platform/java/jni_java_bridge.h"

namespace platform {
namespace {

using testing::TestBinding;

constexpr const char* kProbe = "com.addoninstaller.test.BridgeProbe";

class JniJavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override { probe = bridge.FindClass(kProbe); }
    void TearDown() override {
        if (probe) bridge.Release(probe);
        // The probe's own handle is released first, so any number above zero is a handle the test
        // body forgot.
        EXPECT_EQ(bridge.LiveHandles(), 0u) << "every test releases what it made";
    }

    // Calls a static method of the probe; returns its result as text and releases it.
    std::string Call(const std::string& method, const std::vector<JavaArgument>& arguments) {
        const auto result = bridge.CallStatic(probe, method, arguments);
        const std::string text = bridge.Text(result);
        if (result) bridge.Release(result);
        return text;
    }

    // The message of the bridge's error for a call that must fail.
    std::string FailureOf(const std::string& method, const std::vector<JavaArgument>& arguments) {
        try {
            Call(method, arguments);
        } catch (const engine::JavaException& e) {
            return e.what();
        }
        // Matches none of the expected messages, so a call that wrongly succeeds fails the
        // comparison.
        return "no failure";
    }

    // Declared before the probe because SetUp looks the probe up through it.
    JniJavaBridge bridge{TestBinding};
    JavaClassHandle probe;
};

TEST_F(JniJavaBridgeTest, TheRunningVmKeepsNoPerformanceDataFile) {
    // The VM is never destroyed: a file of its counters would stay behind in the VM's fixed
    // temporary folder after the process ends.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    // HotSpot names this file after the user and the process id, so the path can be worked out for
    // the running process.
    const std::string file =
        std::string("/tmp/hsperfdata_") + user->pw_name + "/" + std::to_string(::getpid());
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(JniJavaBridgeTest, ReadsStaticFields) {
    const auto greeting = bridge.GetStaticObjectField(probe, "greeting");
    EXPECT_EQ(bridge.Text(greeting), "hello");
    bridge.Release(greeting);
    // A null field gives a handle that tests false and holds nothing, so there is no release here.
    EXPECT_FALSE(bridge.GetStaticObjectField(probe, "nothing")) << "null is the null handle";
    EXPECT_THROW(bridge.GetStaticObjectField(probe, "missing"), engine::JavaException);
    try {
        // The field exists but belongs to instances, and the bridge must report it as Java's
        // missing field and not read it.
        bridge.GetStaticObjectField(probe, "instanceField");
        ADD_FAILURE() << "an instance field is not static";
    } catch (const engine::JavaException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("java.lang.NoSuchFieldException: ", 0), 0u)
            << e.what();
    }
}

TEST_F(JniJavaBridgeTest, UnknownClassIsTheJavaError) {
    try {
        bridge.FindClass("com.example.Missing");
        ADD_FAILURE() << "no such class";
    } catch (const engine::JavaException& e) {
        EXPECT_EQ(std::string(e.what()), "java.lang.ClassNotFoundException: com.example.Missing");
    }
}

TEST_F(JniJavaBridgeTest, TheMostSpecificOverloadWins) {
    // The name "<init>" calls a constructor, so the result is a new probe object that the test has
    // to release.
    const auto other = bridge.CallStatic(probe, "<init>", {});
    struct Case {
        const char* method;
        std::vector<JavaArgument> arguments;
        const char* expected;
    };
    // The argument types choose the overload: a string picks "String" and a probe object picks
    // "Object". For "pick", a plain object in second place leaves one fitting method, while two
    // strings fit more than one equally well and must be refused.
    const std::vector<Case> cases = {
        {"describe", {std::string("x")}, "String"},
        {"describe", {other}, "Object"},
        {"describe", {JavaObjectHandle{}}, "String"},  // null fits all three: String is narrowest
        {"describe", {std::string("a"), std::string("b")}, "String, String"},
        {"join", {std::string("ab"), std::string("cd")}, "abcd"},
        {"pick", {std::string("a"), other}, "first"},
        {"nothingToSay", {}, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(c.method, c.arguments), c.expected) << c.method;
    }
    EXPECT_NE(FailureOf("pick", {std::string("a"), std::string("b")}).find("is ambiguous"),
              std::string::npos);
    // The name exists but no version takes a single argument, which counts as no such method.
    EXPECT_NE(FailureOf("join", {std::string("a")}).find("NoSuchMethodException"),
              std::string::npos);
    bridge.Release(other);
}

TEST_F(JniJavaBridgeTest, InstanceCallsTakeTheirReceiverFirst) {
    const auto named = bridge.CallStatic(probe, "<init>", {std::string("Ann")});
    const auto unnamed = bridge.CallStatic(probe, "<init>", {});
    EXPECT_EQ(Call("greet", {named, std::string("Bob")}), "Ann greets Bob");
    EXPECT_EQ(Call("greet", {unnamed, named}), "nobody greets an object");
    // A receiver of another class matches no instance method.
    const auto text = bridge.CallStatic(probe, "echo", {std::string("not a probe")});
    // The receiver is a string here, so its class rules out the probe's instance methods before
    // the other argument matters.
    EXPECT_NE(FailureOf("greet", {text, std::string("Bob")}).find("has no match"),
              std::string::npos);
    // A boxed value passes to a primitive parameter.
    const auto three = bridge.CallStatic(probe, "codePoints", {std::string("abc")});
    // "abc" has three code points, so the boxed value is 3 and doubling it gives 6.
    EXPECT_EQ(Call("twice", {three}), "6");
    for (auto h : {named, unnamed, text, three}) bridge.Release(h);
}

TEST_F(JniJavaBridgeTest, JavaExceptionsBecomeTheBridgeErrorAndAreCleared) {
    EXPECT_EQ(FailureOf("fail", {std::string("java.lang.IllegalStateException"),
                                 std::string("device busy")}),
              "java.lang.IllegalStateException: device busy");
    // Exception messages take the same care as results: Cyrillic letters and a character outside
    // the basic plane must arrive intact.
    EXPECT_EQ(
        FailureOf("fail", {std::string("java.io.FileNotFoundException"), std::string("Привет 😀")}),
        "java.io.FileNotFoundException: Привет 😀");
    // With no message the text is the class name alone, without a colon or the word "null".
    EXPECT_EQ(FailureOf("failWithoutMessage", {}), "java.lang.IllegalStateException");
    // The VM is left with nothing pending: the next call works.
    EXPECT_EQ(Call("join", {std::string("still "), std::string("fine")}), "still fine");
}

TEST_F(JniJavaBridgeTest, TextOutsideTheBasicPlaneRoundTripsThroughUtf16) {
    const std::string text = "Grüße, Привет, 😀 and 𝄞";
    EXPECT_EQ(Call("echo", {text}), text);
    EXPECT_EQ(Call("codePoints", {std::string("😀𝄞")}), "2") << "one code point each, not two";
    // The probe has no integer argument to take from here, so the boxed 1 is made by counting the
    // code points of "a" and then used as an index.
    const auto one = bridge.CallStatic(probe, "codePoints", {std::string("a")});
    // U+1F600 less 0x10000 is 0xF600; its low ten bits are 0x200, and 0xDC00 + 0x200 = 0xDE00 is
    // the unit at index 1.
    EXPECT_EQ(Call("unitAt", {std::string("😀"), one}), std::to_string(0xDE00))
        << "the low surrogate of U+1F600";
    bridge.Release(one);
    // 0xC3 opens a two-byte sequence, and the text ends before the second byte.
    EXPECT_THROW(Call("echo", {std::string("bad \xC3")}), engine::ArgumentError);
    EXPECT_THROW(Call("echo", {std::string("bad \xED\xA0\x80")}), engine::ArgumentError)
        << "a surrogate coded as UTF-8 is not UTF-8";
}

TEST_F(JniJavaBridgeTest, OtherThreadsAttachAndDetach) {
    // Made on this thread and used on four others, so a handle must not be tied to the thread that
    // created it.
    const auto shared = bridge.CallStatic(probe, "<init>", {std::string("Main")});
    // Sized before the threads start: each thread writes its own element, so no lock is needed and
    // the vector never moves.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, since the loop goes on changing its own copy while the
        // thread runs.
        threads.emplace_back([&, i] {
            results[i] = Call("greet", {shared, std::to_string(i)});
            EXPECT_EQ(Call("attachedNativeThreads", {}) != "0", true);
        });
    }
    // Joining comes before both the reading of the results and the final count, which falls back
    // to 1 only once the four threads have ended and detached.
    for (auto& t : threads) t.join();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i], "Main greets " + std::to_string(i));
    EXPECT_EQ(Call("attachedNativeThreads", {}), "1") << "only this thread stays attached";
    bridge.Release(shared);
}

TEST_F(JniJavaBridgeTest, HandlesAreReleasedOnceAndNotUsedAfter) {
    // The probe's handle is already alive, so the test compares with this count and not with zero.
    const auto before = bridge.LiveHandles();
    const auto object = bridge.CallStatic(probe, "<init>", {});
    const auto cls = bridge.FindClass("java.lang.String");
    EXPECT_EQ(bridge.LiveHandles(), before + 2);
    // The same id under the other handle type must be refused and leave the object alive, as the
    // proper release below still has to succeed.
    EXPECT_THROW(bridge.Release(JavaClassHandle{object.id}), engine::ArgumentError)
        << "an object handle is not a class handle";
    bridge.Release(object);
    bridge.Release(cls);
    EXPECT_EQ(bridge.LiveHandles(), before);
    EXPECT_THROW(bridge.Release(object), engine::ArgumentError);
    // A released handle is refused as an argument too, not just for a second release.
    EXPECT_THROW(bridge.CallStatic(probe, "greet", {object, std::string("x")}),
                 engine::ArgumentError);
    bridge.Release(JavaObjectHandle{});  // the null handle holds nothing
}

TEST(JniJavaBridgeWithoutVm, NoVmIsNotSupported) {
    // The binding is empty. Building the bridge must still succeed, as this line is outside the
    // check; the error belongs to the first use.
    JniJavaBridge bridge([] { return JniBinding{}; });
    EXPECT_THROW(bridge.FindClass("java.lang.String"), engine::NotSupportedError);
}

TEST(JniDesktopVm, TheRunningVmCannotChange) {
    auto options = testing::TestVmOptions();
    EXPECT_NE(DesktopJavaVm(options), nullptr);
    EXPECT_EQ(DesktopJavaVm(options), DesktopJavaVm(options)) << "one VM per process";
    // A process keeps one VM with the classpath it started with, so asking for another classpath
    // must fail and not quietly return the running VM.
    options.classpath += ":/elsewhere";
    EXPECT_THROW(DesktopJavaVm(options), engine::ArgumentError);
}

}  // namespace
}  // namespace platform
