#pragma once

#include <string>

#include "platform/java/jni_desktop_vm.h"
#include "platform/java/jni_java_bridge.h"

namespace platform::testing {

// The one VM of a test process: the app's classes, their stand-ins and the test helpers,
// with the VM's own checks of every JNI call.
inline DesktopJavaVmOptions TestVmOptions() {
    return {std::string(ADDON_JAVA_CLASSES) + ":" + ADDON_TEST_JAVA_CLASSES, {"-Xcheck:jni"}};
}

inline JniBinding TestBinding() {
    return {DesktopJavaVm(TestVmOptions()), nullptr};
}

}  // namespace platform::testing
