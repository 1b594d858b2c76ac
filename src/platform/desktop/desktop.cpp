/*
 * Assembles the desktop services, each from the ones before it, and chooses the Java bridge and
 * the file opener by the options. The data folder is locked first; the lock also tells the storage
 * status whether the folder is read-only, and the log opens before the settings and analytics are
 * given the folder. With a class path set, a Java VM is started during the assembly and joined to
 * the bridge later. If a step throws, what was built so far is destroyed with the struct.
 */
#include "platform/desktop/desktop.h"

#include "engine/errors.h"
#include "engine/log.h"
#include "platform/desktop/desktop_analytics.h"
#include "platform/desktop/desktop_content_opener.h"
#include "platform/desktop/desktop_links.h"
#include "platform/desktop/desktop_localization.h"
#include "platform/desktop/desktop_text_boundaries.h"
#include "platform/desktop/desktop_text_folding.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_paths.h"
#include "platform/files/desktop_settings_store.h"
#include "platform/files/desktop_storage_status.h"
#include "platform/java/desktop_java_bridge.h"
#include "platform/web/desktop_reachability.h"
#include "platform/web/desktop_web_request.h"
#if ADDON_HAVE_JNI
#include "platform/java/jni_desktop_device.h"
#include "platform/java/jni_desktop_vm.h"
#include "platform/java/jni_java_bridge.h"
#endif

namespace platform {

namespace {

// Without a class path this gives the plain desktop bridge and starts no VM. With one, the result
// depends on the build: a JNI bridge, or an exception that ends the whole creation of the services
// when JNI is not compiled in.
std::unique_ptr<JavaBridge> CreateJavaBridge(const DesktopOptions& options,
                                             const std::string& dataDir) {
    if (options.javaClasspath.empty()) return std::make_unique<DesktopJavaBridge>();
#if ADDON_HAVE_JNI
    // The VM starts beside the app's own start; the bridge's first use waits for it.
    DesktopJavaVmOptions vm{options.javaClasspath, options.jvmOptions};
    StartDesktopJavaVm(vm);
    // Both lambdas hold copies, since they may run after this call has returned and `options` and
    // `dataDir` are gone.
    return std::make_unique<JniJavaBridge>(
        [vm] {
            try {
                return JniBinding{DesktopJavaVm(vm), nullptr};
            } catch (const std::exception& e) {
                // Said where it shows: the opener takes a missing VM for "not supported".
                engine::Log::Error(std::string("--java-classpath: ") + e.what());
                // Rethrown after logging, so the bridge's caller still sees the failure and no
                // binding without a VM is returned.
                throw;
            }
        },
        [dataDir](JniJavaBridge& bridge) { LaunchDesktopActivity(bridge, dataDir); });
#else
    (void)dataDir;
    throw engine::NotSupportedError("This build has no Java bridge (built without ADDON_JNI)");
#endif
}

}  // namespace

DesktopServices CreateDesktopServices(const DesktopOptions& options) {
    DesktopServices s;
    auto paths = std::make_unique<DesktopPaths>(options.assetsDir, options.dataDir);
    const std::string assets = paths->AssetsDir();
    const std::string data = paths->DataDir();
    s.lock = std::make_unique<DataDirectoryLock>(data);
    s.storage = std::make_unique<DesktopStorageStatus>(s.lock->ReadOnly());
    if (options.openLog) options.openLog(data);
    s.paths = std::move(paths);
    s.fileSystem = std::make_unique<DesktopFileSystem>();
    s.settings = std::make_unique<DesktopSettingsStore>(data);
    s.webRequests = std::make_unique<DesktopWebRequestFactory>(assets);
    s.reachability = std::make_unique<DesktopReachability>(options.offline);
    s.analytics = std::make_unique<DesktopAnalytics>(data);
    // The VM's start thread sets the process's locale: read it into ICU before that.
    DesktopLocalization::SettleDefaultLocale();
    s.javaBridge = CreateJavaBridge(options, data);
    s.links = std::make_unique<DesktopLinks>();
    // An empty command has to pick the other constructor or rely on its fallback to xdg-open. The
    // null clipboard in the second form makes that constructor use the SDL clipboard, so a custom
    // command changes only how files are opened.
    s.contentOpener = options.openCommand.empty()
                          ? std::make_unique<DesktopContentOpener>()
                          : std::make_unique<DesktopContentOpener>(options.openCommand, nullptr);
    s.localization =
        std::make_unique<DesktopLocalization>(s.fileSystem->Join(assets, "strings"), *s.settings);
    s.textFolding = std::make_unique<DesktopTextFolding>();
    s.textBoundaries = std::make_unique<DesktopTextBoundaries>();
    return s;
}

}  // namespace platform
