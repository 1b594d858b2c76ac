/*
 * Hands an add-on file to another program and reduces whatever happens to one result value. The
 * Java bridge is tried first; only the asynchronous call goes on to the desktop opener, and only
 * when the bridge is not supported. The services are shared static pointers, so Configure has to
 * run before the first opening. Unexpected failures are logged, and reported when analytics are
 * set.
 */
#include "catalogue/addon_opener.h"

#include <exception>
#include <string_view>

#include "catalogue/android_content_opener_wrapper.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "platform/analytics.h"
#include "platform/content_opener.h"
#include "platform/files/file_system.h"

namespace app {

// Plain pointers that are not owned here: what they point to has to outlive its use by the opener.
platform::FileSystem* AddonOpener::s_fileSystem = nullptr;
platform::Analytics* AddonOpener::s_analytics = nullptr;
platform::ContentOpener* AddonOpener::s_desktopOpener = nullptr;

namespace {

constexpr std::string_view kActivityNotFound = "ActivityNotFoundException";

}  // namespace

const char* AddonOpenResultName(AddonOpenResult result) {
    return APP_ENUM_NAME_OF(AddonOpenResult, APP_ADDON_OPEN_RESULT_LIST, result, "?");
}

void AddonOpener::Configure(platform::FileSystem* fileSystem, platform::Analytics* analytics,
                            platform::JavaBridge* javaBridge) {
    s_fileSystem = fileSystem;
    s_analytics = analytics;
    AndroidContentOpenerWrapper::SetJavaBridge(javaBridge);
}

AddonOpenResult AddonOpener::OpenAddon(const std::string& pathToAddon) {
    if (!s_fileSystem) throw engine::NullReferenceError("The add-on opener has no file system");
    // Asked first, so that a missing file is told apart from a bridge failure.
    if (!s_fileSystem->Exists(pathToAddon)) return AddonOpenResult::Deleted;

    std::exception_ptr failure;
    try {
        AndroidContentOpenerWrapper::OpenContent(pathToAddon);
        return AddonOpenResult::Success;
    } catch (const engine::JavaException& e) {
        // The exception's kind is read from its text: a message holding
        // "android.content.ActivityNotFoundException" matches, whatever stands around the name.
        if (std::string_view(e.what()).find(kActivityNotFound) != std::string_view::npos) {
            return AddonOpenResult::NotInstalled;
        }
        failure = std::current_exception();
    } catch (const engine::NotSupportedError&) {
        return AddonOpenResult::NotSuported;
    } catch (...) {
        // Kept beyond the handler, so both unexpected paths share the logging and reporting below.
        failure = std::current_exception();
    }

    engine::Log::Error(engine::DescribeError(failure));
    if (s_analytics) s_analytics->ReportUnhandledException(failure);
    return AddonOpenResult::Unknown;
}

void AddonOpener::SetDesktopOpener(platform::ContentOpener* opener) {
    s_desktopOpener = opener;
}

// The path is taken by value because the coroutine can outlive the caller's string.
engine::Task<AddonOpenResult> AddonOpener::OpenAddonAsync(std::string pathToAddon) {
    const AddonOpenResult result = OpenAddon(pathToAddon);
    // Every other answer of the bridge is final, a failure too.
    if (result != AddonOpenResult::NotSuported || !s_desktopOpener) co_return result;

    const std::unique_ptr<platform::ContentOpening> opening = s_desktopOpener->Open(pathToAddon);
    // The opening stays owned by the coroutine during the wait; the condition only borrows it.
    platform::ContentOpening* handOver = opening.get();
    co_await engine::WaitUntil(
        [handOver] { return handOver->State() != platform::ContentOpenState::InProgress; });
    switch (opening->State()) {
        case platform::ContentOpenState::Opened:
            co_return AddonOpenResult::Success;
        case platform::ContentOpenState::FileMissing:
            co_return AddonOpenResult::Deleted;
        case platform::ContentOpenState::NoHandler:
            engine::Log::Info("Nothing on this desktop opens " + pathToAddon + ": " +
                              opening->Error());
            co_return AddonOpenResult::NoOpenerProgram;
        // The wait above ends only on another state; listed to keep the switch complete.
        case platform::ContentOpenState::InProgress:
        case platform::ContentOpenState::Failed:
            break;
    }
    const engine::Error failure("Could not open " + pathToAddon + ": " + opening->Error());
    engine::Log::Error(failure.what());
    if (s_analytics) s_analytics->ReportUnhandledException(failure);
    co_return AddonOpenResult::OpenerFailed;
}

}  // namespace app
