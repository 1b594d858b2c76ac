/*
 * Builds a FileLoader for the key and hands its ownership to the caller as an IFileLoader.
 */
#include "catalogue/installer_file_loader.h"

#include "loading/file_loader.h"

namespace app {

std::unique_ptr<IFileLoader> CreateAddonFileLoader(const std::string& fileKey,
                                                   const LoadingServices& services) {
    return std::make_unique<FileLoader>(fileKey, services);
}

}  // namespace app
