/*
 * Gathers borrowed pointers to the services into one bundle and lets a caller find a gap in it
 * before a null pointer is used.
 */
#include "loading/loading_services.h"

#include "engine/container.h"
#include "engine/errors.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"
#include "platform/web/web_request.h"

namespace app {

// The pointers come from the references that Resolve returns, so none is null here; the bundle
// owns nothing.
LoadingServices LoadingServices::FromContainer(const engine::Container& container) {
    LoadingServices services;
    services.paths = &container.Resolve<platform::Paths>();
    services.fileSystem = &container.Resolve<platform::FileSystem>();
    services.webRequests = &container.Resolve<platform::WebRequestFactory>();
    services.analytics = &container.Resolve<platform::Analytics>();
    return services;
}

// With both paths and analytics null, the error speaks of paths alone.
void LoadingServices::Check() const {
    if (!paths) throw engine::ArgumentError("The file loader needs the paths service");
    if (!fileSystem) throw engine::ArgumentError("The file loader needs the file system");
    if (!webRequests) throw engine::ArgumentError("The file loader needs the web requests");
    if (!analytics) throw engine::ArgumentError("The file loader needs the analytics service");
}

}  // namespace app
