#pragma once

#ifdef __ANDROID__

#include <memory>

#include "platform/java/java_bridge.h"

namespace platform {

// The phone's Java bridge: the VM that loaded the app's library (JNI_OnLoad), with the app's
// NativeBridge class found there, where the app's class loader is at hand.
std::unique_ptr<JavaBridge> CreateAndroidJavaBridge();

}  // namespace platform

#endif
