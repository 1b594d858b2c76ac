/*
 * Launches the app's activity through a static Java method, holding bridge handles only while the
 * launch runs.
 */
#include "platform/java/jni_desktop_device.h"

namespace platform {

void LaunchDesktopActivity(JavaBridge& bridge, const std::string& filesDir) {
    const JavaClassHandle device = bridge.FindClass("com.addoninstaller.desktop.StandInDevice");
    JavaObjectHandle activity;
    try {
        activity = bridge.CallStatic(
            device, "launch",
            {std::string("com.addoninstaller.AppActivity"), filesDir, kDesktopPackageName});
    } catch (...) {
        // A launch that throws yields no activity handle, so only the class handle needs giving
        // back.
        bridge.Release(device);
        throw;
    }
    bridge.Release(activity);  // the activity's class holds it from here
    bridge.Release(device);
}

}  // namespace platform
