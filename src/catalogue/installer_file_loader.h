#pragma once

#include <functional>
#include <memory>
#include <string>

#include "loading/loader.h"
#include "loading/loading_services.h"

namespace app {

struct AddonData;

// Makes the loader that copies one add-on file for the installer page. Bind one in the
// container to put another loader in its place; without a binding the page uses a FileLoader:
// the site's download while a CatalogueSite is bound, else the packaged file.
struct AddonFileLoaderFactory {
    std::function<std::unique_ptr<IFileLoader>(const AddonData& addon)> create;
};

// A FileLoader for the entry's packaged file (overwriting off) over the app-wide loading
// services, checked against the entry's size and SHA-256 when it has them.
std::unique_ptr<IFileLoader> CreateAddonFileLoader(const AddonData& addon,
                                                   const LoadingServices& services);

// A FileLoader that downloads the entry's file from `<baseUrl>/<FileKey>`, checked like the
// packaged one; a cut download continues on the next try.
std::unique_ptr<IFileLoader> CreateSiteAddonFileLoader(const AddonData& addon,
                                                       const std::string& baseUrl,
                                                       const LoadingServices& services);

}  // namespace app
