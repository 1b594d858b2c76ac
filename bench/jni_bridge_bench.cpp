// One bridge call (a static method with two string arguments) against the bare JNI call of
// the same method in the same run, and the Java VM's start in this process.
//
//   jni_bridge_bench [benchmark flags]     needs the build's Java classes (ADDON_JNI)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#if ADDON_HAVE_JNI
#include "platform/java/jni_desktop_vm.h"
#include "platform/java/jni_java_bridge.h"

namespace {

platform::DesktopJavaVmOptions Options() {
    return {std::string(ADDON_JAVA_CLASSES) + ":" + ADDON_TEST_JAVA_CLASSES, {}};
}

JNIEnv* Env() {
    JNIEnv* env = nullptr;
    JavaVM* vm = platform::DesktopJavaVm(Options());
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    }
    return env;
}

void BM_BridgeStaticCall(benchmark::State& state) {
    platform::JniJavaBridge bridge([] {
        return platform::JniBinding{platform::DesktopJavaVm(Options()), nullptr};
    });
    const auto probe = bridge.FindClass("com.addoninstaller.test.BridgeProbe");
    const std::vector<platform::JavaArgument> arguments{std::string("first"),
                                                        std::string("second")};
    for (auto _ : state) {
        const auto result = bridge.CallStatic(probe, "join", arguments);
        bridge.Release(result);
    }
    bridge.Release(probe);
}
BENCHMARK(BM_BridgeStaticCall);

// What the bridge does at its least: two strings made, the method called, the result kept.
void BM_BareJniStaticCall(benchmark::State& state) {
    JNIEnv* env = Env();
    jclass probe = env->FindClass("com/addoninstaller/test/BridgeProbe");
    jmethodID join = env->GetStaticMethodID(
        probe, "join", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    const std::u16string first = u"first", second = u"second";
    for (auto _ : state) {
        jstring a = env->NewString(reinterpret_cast<const jchar*>(first.data()), 5);
        jstring b = env->NewString(reinterpret_cast<const jchar*>(second.data()), 6);
        jobject result = env->CallStaticObjectMethod(probe, join, a, b);
        if (env->ExceptionCheck()) env->ExceptionClear();
        jobject kept = env->NewGlobalRef(result);
        env->DeleteGlobalRef(kept);
        env->DeleteLocalRef(result);
        env->DeleteLocalRef(a);
        env->DeleteLocalRef(b);
    }
    env->DeleteLocalRef(probe);
}
BENCHMARK(BM_BareJniStaticCall);

}  // namespace

int main(int argc, char** argv) {
    // The VM's start, timed once: only the first process-wide start costs this.
    const auto t0 = std::chrono::steady_clock::now();
    platform::DesktopJavaVm(Options());
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("jvm start: %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else
int main() {
    std::puts("built without ADDON_JNI: nothing to measure");
    return 0;
}
#endif
