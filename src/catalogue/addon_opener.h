#pragma once

#include <cstdint>
#include <string>

#include "common/enum_names.h"
#include "engine/task.h"

namespace platform {
class Analytics;
class ContentOpener;
class FileSystem;
class JavaBridge;
}  // namespace platform

namespace app {

// What handing an add-on to the host game came to, as X(Name, number).
#define APP_ADDON_OPEN_RESULT_LIST(X) \
    X(Success, 0)                     \
    X(Deleted, 1)                     \
    X(NotInstalled, 2)                \
    X(NotSuported, 3)                 \
    X(Unknown, 4)                     \
    X(NoOpenerProgram, 5)             \
    X(OpenerFailed, 6)

enum class AddonOpenResult : std::int32_t { APP_ADDON_OPEN_RESULT_LIST(APP_ENUMERATOR) };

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

    // The desktop's own opener, for where the Java bridge answers NotSuported; none on the
    // phone. Set once at start-up (tests set a fake).
    static void SetDesktopOpener(platform::ContentOpener* opener);
    // OpenAddon, and where it answers NotSuported and a desktop opener is set, the desktop
    // opener's outcome once it is known: opened -> Success, file missing -> Deleted, no
    // program set for the type -> NoOpenerProgram, anything else -> OpenerFailed (logged and
    // reported). NotInstalled stays the phone's: no app there takes the file.
    static engine::Task<AddonOpenResult> OpenAddonAsync(std::string pathToAddon);

  private:
    static platform::FileSystem* s_fileSystem;
    static platform::Analytics* s_analytics;
    static platform::ContentOpener* s_desktopOpener;
};

}  // namespace app
