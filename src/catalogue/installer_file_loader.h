#pragma once

#include <functional>
#include <memory>
#include <string>

#include "loading/loader.h"
#include "loading/loading_services.h"

namespace app {

// Makes the loader that copies one add-on file for the installer page. Bind one in the
// container to put another loader in its place; without a binding the page uses FileLoader.
struct AddonFileLoaderFactory {
    std::function<std::unique_ptr<IFileLoader>(const std::string& fileKey)> create;
};

// A FileLoader for `fileKey` (overwriting off) over the app-wide loading services.
std::unique_ptr<IFileLoader> CreateAddonFileLoader(const std::string& fileKey,
                                                   const LoadingServices& services);

}  // namespace app
