#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Analytics;
class FileSystem;
class JavaBridge;
}  // namespace platform

namespace app {

enum class AddonOpenResult : std::int32_t {
    Success = 0,
    Deleted = 1,
    NotInstalled = 2,
    NotSuported = 3,
    Unknown = 4,
};

const char* AddonOpenResultName(AddonOpenResult result);

// Hands an installed add-on file to the host game. Main thread only.
class AddonOpener {
  public:
    // The services the opener uses; app-wide, set once at start-up (tests set fakes).
    // The bridge goes to AndroidContentOpenerWrapper.
    static void Configure(platform::FileSystem* fileSystem, platform::Analytics* analytics,
                          platform::JavaBridge* javaBridge);

    // Deleted without a call when no file is at the path; NotInstalled when no app takes
    // the file; NotSuported without a Java runtime; Unknown for anything else (logged and
    // reported).
    static AddonOpenResult OpenAddon(const std::string& pathToAddon);

  private:
    static platform::FileSystem* s_fileSystem;
    static platform::Analytics* s_analytics;
};

}  // namespace app
