#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/analytics.h"
#include "platform/files/data_directory_lock.h"
#include "platform/files/file_system.h"
#include "platform/files/settings_store.h"
#include "platform/java/java_app_calls.h"
#include "platform/java/java_app_state_notifier.h"
#include "platform/java/java_system_locale.h"
#include "platform/links.h"
#include "platform/localization.h"
#include "platform/paths.h"
#include "platform/reachability.h"
#include "platform/storage_status.h"
#include "platform/web/web_request.h"

namespace platform {

struct AndroidOptions {
    // The packaged asset folder as the asset source names it (inside the package on the phone).
    std::string assetsDir;
    // Called with the data directory once it is locked, before any service reads it.
    std::function<void(const std::string& dataDir)> openLog;
};

// The phone set of services, built in dependency order over the app's Java side: the data
// directory, links, reachability, the device's language and the app's lifecycle come from the
// activity; files, settings, analytics and the string tables are the portable ones.
// `localization` refers to `settings` and `systemLocale`: keep them together.
struct AndroidServices {
    std::unique_ptr<JavaAppCalls> calls;
    std::unique_ptr<DataDirectoryLock> lock;
    std::unique_ptr<StorageStatus> storage;
    std::unique_ptr<Paths> paths;
    std::unique_ptr<FileSystem> fileSystem;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<WebRequestFactory> webRequests;
    std::unique_ptr<Reachability> reachability;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Links> links;
    std::unique_ptr<JavaAppStateNotifier> appState;
    std::unique_ptr<JavaSystemLocale> systemLocale;
    std::unique_ptr<Localization> localization;
};

// Needs the running activity (its files folder is the data directory): throws the bridge's
// errors without one, and the file errors and DataDirectoryInUse as the desktop set does.
// `bridge` outlives the services.
AndroidServices CreateAndroidServices(JavaBridge& bridge, const AndroidOptions& options);

}  // namespace platform
