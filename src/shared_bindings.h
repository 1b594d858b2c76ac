#pragma once

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "platform/files/settings_store.h"
#include "platform/links.h"
#include "platform/localization.h"
#include "platform/paths.h"
#include "platform/reachability.h"
#include "platform/storage_status.h"
#include "platform/web/web_request.h"

namespace app {

// What the app's components are injected with on the desktop and the phone alike: the
// services both sets hold under the same names, and the asset and template libraries.
template <class Services>
void BindSharedServices(engine::Container& container, const Services& services,
                        engine::AssetLibrary& assets, engine::TemplateLibrary& templates) {
    container.Bind<platform::Paths>(*services.paths);
    container.Bind<platform::FileSystem>(*services.fileSystem);
    container.Bind<platform::SettingsStore>(*services.settings);
    container.Bind<platform::WebRequestFactory>(*services.webRequests);
    container.Bind<platform::Reachability>(*services.reachability);
    container.Bind<platform::Analytics>(*services.analytics);
    container.Bind<platform::Links>(*services.links);
    container.Bind<platform::Localization>(*services.localization);
    container.Bind<platform::StorageStatus>(*services.storage);
    container.Bind<engine::AssetLibrary>(assets);
    container.Bind<engine::TemplateLibrary>(templates);
}

}  // namespace app
