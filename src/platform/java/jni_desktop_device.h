#pragma once

#include <string>

#include "platform/java/jni_java_bridge.h"

namespace platform {

// The package name the desktop device reports, the phone build's application id.
inline constexpr const char* kDesktopPackageName = "com.addoninstaller";

// Launches the app's activity on the desktop's stand-in device over `filesDir` (the app's
// data directory), so that its static "currentActivity" is set as on the phone. Needs the
// stand-in classes on the classpath; throws the bridge's errors otherwise.
void LaunchDesktopActivity(JavaBridge& bridge, const std::string& filesDir);

}  // namespace platform
