/*
 * Gives the fuzz targets their input as text, folders on disk to put it in, one shared type
 * registry and a way to stop the run on a finding. The folders and the registry are function-local
 * statics, built on first use and kept for later inputs, so what one input writes there stays for
 * the next unless it is overwritten or removed. CheckAdPicture joins the pieces: it looks a
 * picture up in the asset copy and hands a miss to Finding, which aborts.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/assets.h"
#include "engine/type_registry.h"
#include "register_all_types.h"
#include "support/temp_dir.h"

namespace fuzz {

namespace fs = std::filesystem;

std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

const std::string& AssetCopy() {
    static const testing_support::TempDir folder("fuzz-assets");
    static const std::string root = [] {
        const std::string path = folder / "assets";
        fs::copy(ADDON_SOURCE_ASSETS, path, fs::copy_options::recursive);
        return path;
    }();
    return root;
}

const std::string& ScratchFolder() {
    static const testing_support::TempDir folder("fuzz-scratch");
    static const std::string path = folder.Path();
    return path;
}

void WriteFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Tested after close, so a write that fails only when the buffer is flushed is reported too.
    if (!out) throw std::runtime_error("fuzz: could not write " + path);
}

const engine::TypeRegistry& AllTypes() {
    static engine::TypeRegistry registry;
    // The comma expression gives the registration call a value, so the static's initialiser runs
    // it once however often the function is called.
    static const bool registered = (app::RegisterAllTypes(registry), true);
    (void)registered;
    return registry;
}

void CheckAdPicture(const std::string& picture) {
    const engine::AssetLibrary assets(AssetCopy(), AllTypes());
    if (!assets.Exists(picture)) Finding("an accepted ad picture is no asset: " + picture);
}

void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
