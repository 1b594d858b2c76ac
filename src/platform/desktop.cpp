/*
 * Assembles the desktop services in dependency order and hands them back in one struct. The paths
 * settle the asset and data folders, the data folder is locked, and the log is opened before the
 * settings and analytics are given that folder. If a step throws, the services already built are
 * destroyed with the struct.
 */
#include "platform/desktop.h"

#include "platform/desktop_analytics.h"
#include "platform/desktop_file_system.h"
#include "platform/desktop_java_bridge.h"
#include "platform/desktop_links.h"
#include "platform/desktop_localization.h"
#include "platform/desktop_paths.h"
#include "platform/desktop_reachability.h"
#include "platform/desktop_settings_store.h"
#include "platform/desktop_web_request.h"

namespace platform {

DesktopServices CreateDesktopServices(const DesktopOptions& options) {
    DesktopServices s;
    auto paths = std::make_unique<DesktopPaths>(options.assetsDir, options.dataDir);
    // Both folders are copied out here because `paths` is moved into the struct below, which
    // leaves the local pointer null.
    const std::string assets = paths->AssetsDir();
    const std::string data = paths->DataDir();
    s.lock = std::make_unique<DataDirectoryLock>(data);
    if (options.openLog) options.openLog(data);
    s.paths = std::move(paths);
    s.fileSystem = std::make_unique<DesktopFileSystem>();
    s.settings = std::make_unique<DesktopSettingsStore>(data);
    s.webRequests = std::make_unique<DesktopWebRequestFactory>(assets);
    s.reachability = std::make_unique<DesktopReachability>(options.offline);
    s.analytics = std::make_unique<DesktopAnalytics>(data);
    s.javaBridge = std::make_unique<DesktopJavaBridge>();
    s.links = std::make_unique<DesktopLinks>();
    s.localization =
        std::make_unique<DesktopLocalization>(s.fileSystem->Join(assets, "strings"), *s.settings);
    return s;
}

}  // namespace platform
