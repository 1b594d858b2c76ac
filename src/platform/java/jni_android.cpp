// The phone's side of the Java bridge; the desktop builds none of it.
#ifdef __ANDROID__

#include "platform/java/jni_android.h"

#include <android/log.h>
#include <jni.h>

#include <atomic>

#include "platform/java/jni_java_bridge.h"

namespace platform {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<jclass> g_helper{nullptr};

}  // namespace

std::unique_ptr<JavaBridge> CreateAndroidJavaBridge() {
    return std::make_unique<JniJavaBridge>([] { return JniBinding{g_vm.load(), g_helper.load()}; });
}

}  // namespace platform

// Runs on a Java thread when the app's activity loads this library: the one place where a
// lookup sees the app's classes whatever thread calls the bridge later.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass helper = env->FindClass("com/addoninstaller/NativeBridge");
    if (!helper) {
        env->ExceptionClear();
        __android_log_print(ANDROID_LOG_ERROR, "addon-installer",
                            "com.addoninstaller.NativeBridge is missing: no Java bridge");
    } else {
        platform::g_helper = static_cast<jclass>(env->NewGlobalRef(helper));
        env->DeleteLocalRef(helper);
    }
    platform::g_vm = vm;
    return JNI_VERSION_1_6;
}

#endif
