#pragma once

#include <string>

#include "platform/java/java_bridge.h"

namespace app {

// The call into the Java helper that hands a file to the host game. The two handles are
// made on first use and kept for the life of the process. Main thread only.
class AndroidContentOpenerWrapper {
  public:
    // The Java helper class with the static method "OpenContent(Context, String)".
    static constexpr const char* kContentOpenerClass = "com.addoninstaller.ContentOpener";
    // The app's own activity class; its static field holds the running Activity.
    static constexpr const char* kActivityClass = "com.addoninstaller.AppActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    static constexpr const char* kOpenContentMethod = "OpenContent";

    // The bridge the handles are made with. Setting a bridge forgets the handles made
    // before (they may not be valid there).
    static void SetJavaBridge(platform::JavaBridge* bridge);

    // Calls ContentOpener.OpenContent(Context, filePath). Errors pass through unchanged.
    static void OpenContent(const std::string& filePath);

    // The class handle of ContentOpener, found on first use.
    static platform::JavaClassHandle AJC();
    // The running Activity, read on first use.
    static platform::JavaObjectHandle Context();

  private:
    static platform::JavaBridge& Bridge();

    static platform::JavaBridge* s_bridge;
    static platform::JavaClassHandle m_ajc;
    static platform::JavaObjectHandle m_context;
};

}  // namespace app
