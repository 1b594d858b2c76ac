/*
 * Builds the loaders that fetch an add-on's file, either by its key alone or from a site's base
 * address. Both pass on the checksum and size the entry gives, so the two sources are held to the
 * same expectation.
 */
#include "catalogue/installer_file_loader.h"

#include "catalogue/addon_data.h"
#include "loading/file_loader.h"

namespace app {

namespace {

std::optional<ExpectedFile> ExpectedOf(const AddonData& addon) {
    // Without a checksum the size is not passed on either.
    if (!addon.HasChecksum()) return std::nullopt;
    return ExpectedFile{addon.Sha256, static_cast<std::uint64_t>(addon.Size)};
}

}  // namespace

std::unique_ptr<IFileLoader> CreateAddonFileLoader(const AddonData& addon,
                                                   const LoadingServices& services) {
    FileSource source;
    source.expected = ExpectedOf(addon);
    return std::make_unique<FileLoader>(addon.FileKey, services, std::move(source));
}

std::unique_ptr<IFileLoader> CreateSiteAddonFileLoader(const AddonData& addon,
                                                       const std::string& baseUrl,
                                                       const LoadingServices& services) {
    FileSource source;
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so "files//" and "a/b.zip" join as "files/a/b.zip".
    source.location = base + "/" + addon.FileKey;
    source.expected = ExpectedOf(addon);
    source.resumable = true;
    return std::make_unique<FileLoader>(addon.FileKey, services, std::move(source));
}

}  // namespace app
