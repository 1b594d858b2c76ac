/*
 * Builds the phone's services in a single pass, each from those made before it, and returns them
 * in one struct. The wrapper for Java calls comes first, because paths, reachability, links, app
 * state and locale are all built on it. The data directory is locked before the log, the settings
 * and the analytics are given it. An exception on the way destroys the partly filled struct and so
 * releases the lock.
 */
#include "platform/android/android_services.h"

#include "platform/desktop/desktop_analytics.h"
#include "platform/desktop/desktop_localization.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_settings_store.h"
#include "platform/files/desktop_storage_status.h"
#include "platform/java/java_links.h"
#include "platform/java/java_paths.h"
#include "platform/java/java_reachability.h"
#include "platform/web/desktop_web_request.h"

namespace platform {

AndroidServices CreateAndroidServices(JavaBridge& bridge, const AndroidOptions& options) {
    AndroidServices s;
    s.calls = std::make_unique<JavaAppCalls>(bridge);
    auto paths = std::make_unique<JavaPaths>(*s.calls, options.assetsDir);
    const std::string data = paths->DataDir();
    s.lock = std::make_unique<DataDirectoryLock>(data);
    s.storage = std::make_unique<DesktopStorageStatus>(s.lock->ReadOnly());
    if (options.openLog) options.openLog(data);
    s.paths = std::move(paths);
    s.fileSystem = std::make_unique<DesktopFileSystem>();
    s.settings = std::make_unique<DesktopSettingsStore>(data);
    // Web requests of the packaged folder go to the asset source once it is wired in.
    s.webRequests = std::make_unique<DesktopWebRequestFactory>(options.assetsDir);
    s.reachability = std::make_unique<JavaReachability>(*s.calls);
    s.analytics = std::make_unique<DesktopAnalytics>(data);
    s.links = std::make_unique<JavaLinks>(*s.calls);
    s.appState = std::make_unique<JavaAppStateNotifier>(*s.calls);
    s.systemLocale = std::make_unique<JavaSystemLocale>(*s.calls);
    // The lambda holds the raw pointer and not the struct: returning the struct moves the
    // unique_ptrs, while the objects they own stay at their addresses.
    s.localization = std::make_unique<DesktopLocalization>(
        s.fileSystem->Join(options.assetsDir, "strings"), *s.settings,
        [locale = s.systemLocale.get()] { return locale->PreferredLocales(); });
    return s;
}

}  // namespace platform
