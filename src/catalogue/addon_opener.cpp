#include "catalogue/addon_opener.h"

#include <exception>
#include <string_view>

#include "catalogue/android_content_opener_wrapper.h"
#include "common/enum_names.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "platform/analytics.h"
#include "platform/file_system.h"

namespace app {

platform::FileSystem* AddonOpener::s_fileSystem = nullptr;
platform::Analytics* AddonOpener::s_analytics = nullptr;

namespace {

constexpr std::string_view kActivityNotFound = "ActivityNotFoundException";

constexpr auto kAddonOpenResultNames = std::to_array<std::pair<const char*, AddonOpenResult>>({
    {"Success", AddonOpenResult::Success},
    {"Deleted", AddonOpenResult::Deleted},
    {"NotInstalled", AddonOpenResult::NotInstalled},
    {"NotSuported", AddonOpenResult::NotSuported},
    {"Unknown", AddonOpenResult::Unknown},
});
static_assert(NamesEveryValueUpTo(kAddonOpenResultNames, AddonOpenResult::Unknown));

}  // namespace

const char* AddonOpenResultName(AddonOpenResult result) {
    return NameOf(kAddonOpenResultNames, result, "?");
}

void AddonOpener::Configure(platform::FileSystem* fileSystem, platform::Analytics* analytics,
                            platform::JavaBridge* javaBridge) {
    s_fileSystem = fileSystem;
    s_analytics = analytics;
    AndroidContentOpenerWrapper::SetJavaBridge(javaBridge);
}

AddonOpenResult AddonOpener::OpenAddon(const std::string& pathToAddon) {
    if (!s_fileSystem) throw engine::NullReferenceError("The add-on opener has no file system");
    if (!s_fileSystem->Exists(pathToAddon)) return AddonOpenResult::Deleted;

    std::exception_ptr failure;
    try {
        AndroidContentOpenerWrapper::OpenContent(pathToAddon);
        return AddonOpenResult::Success;
    } catch (const engine::JavaException& e) {
        if (std::string_view(e.what()).find(kActivityNotFound) != std::string_view::npos) {
            return AddonOpenResult::NotInstalled;
        }
        failure = std::current_exception();
    } catch (const engine::NotSupportedError&) {
        return AddonOpenResult::NotSuported;
    } catch (...) {
        failure = std::current_exception();
    }

    engine::Log::Error(engine::DescribeError(failure));
    if (s_analytics) s_analytics->ReportUnhandledException(failure);
    return AddonOpenResult::Unknown;
}

}  // namespace app
