#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text_boundaries.h"
#include "platform/analytics.h"
#include "platform/content_opener.h"
#include "platform/files/data_directory_lock.h"
#include "platform/files/file_system.h"
#include "platform/files/settings_store.h"
#include "platform/java/java_bridge.h"
#include "platform/links.h"
#include "platform/localization.h"
#include "platform/paths.h"
#include "platform/reachability.h"
#include "platform/storage_status.h"
#include "platform/text_folding.h"
#include "platform/web/web_request.h"

namespace platform {

struct DesktopOptions {
    std::string assetsDir;  // the packaged asset folder
    std::string dataDir;    // empty: the user's per-app data folder
    bool offline = false;   // report no network whatever the interfaces say
    // Called with the data directory once it is locked, before any service reads it: opens
    // the log, so that what the services find there (a corrupt settings file) is logged.
    std::function<void(const std::string& dataDir)> openLog;
    // Non-empty: a Java VM over these classes (the app's and the desktop stand-ins') serves
    // the Java bridge; empty: the bridge answers "not supported", and no VM is loaded.
    std::string javaClasspath;
    std::vector<std::string> jvmOptions;  // more VM options, e.g. "-Xcheck:jni"
    // The program (and its first arguments) that opens files; empty: xdg-open.
    std::vector<std::string> openCommand;
};

// The desktop set of services, built in dependency order. `localization` refers to
// `settings`: keep them together (destroy in reverse order, as the members are).
struct DesktopServices {
    std::unique_ptr<DataDirectoryLock> lock;  // released last
    std::unique_ptr<StorageStatus> storage;
    std::unique_ptr<Paths> paths;
    std::unique_ptr<FileSystem> fileSystem;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<WebRequestFactory> webRequests;
    std::unique_ptr<Reachability> reachability;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<JavaBridge> javaBridge;
    std::unique_ptr<Links> links;
    std::unique_ptr<ContentOpener> contentOpener;
    std::unique_ptr<Localization> localization;
    std::unique_ptr<TextFolding> textFolding;
    std::unique_ptr<engine::TextBoundaries> textBoundaries;
};

// Creates and locks the data directory on the way (DataDirectoryInUse when another instance
// holds it; nothing in it is touched then). Throws the file-system errors when it cannot; a
// folder it may only read is no error (`storage` says so).
DesktopServices CreateDesktopServices(const DesktopOptions& options);

}  // namespace platform
