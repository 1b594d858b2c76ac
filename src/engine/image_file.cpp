/*
 * Finds an image's width and height through stb_image without decoding its pixels. A path with no
 * mounted source is handed to the decoder by name; otherwise the entry is opened and the decoder
 * pulls bytes through the three callbacks, which share the reader as their user pointer.
 */
#include "engine/image_file.h"

#include <exception>
#include <memory>

#include "engine/asset_files.h"

// The decoder's implementation is compiled once, with the SDL image code.
#include <stb/stb_image.h>

namespace engine {

namespace {

// A read error is reported as 0 bytes, which the decoder takes as the end, so no exception passes
// through it.
int ReadSome(void* user, char* data, int size) {
    try {
        return static_cast<int>(
            static_cast<AssetReader*>(user)->Read(data, static_cast<std::size_t>(size)));
    } catch (const std::exception&) {
        return 0;
    }
}

// A negative n steps back: from 100, -20 leads to 80. A target outside the file moves to the end,
// so AtEnd then reports 1.
void Skip(void* user, int n) {
    auto* reader = static_cast<AssetReader*>(user);
    const std::int64_t target = static_cast<std::int64_t>(reader->Tell()) + n;
    if (target < 0 || !reader->Seek(static_cast<std::uint64_t>(target))) {
        (void)reader->Seek(reader->Size());
    }
}

int AtEnd(void* user) {
    const auto* reader = static_cast<AssetReader*>(user);
    return reader->Tell() >= reader->Size() ? 1 : 0;
}

}  // namespace

bool ImageFileSize(const std::string& path, int& w, int& h) {
    int channels = 0;
    std::string entry;
    auto source = MountedSourceFor(path, entry);
    if (!source) return stbi_info(path.c_str(), &w, &h, &channels) == 1;
    std::unique_ptr<AssetReader> reader;
    try {
        reader = source->Open(entry);
    } catch (const std::exception&) {
        return false;
    }
    const stbi_io_callbacks callbacks{&ReadSome, &Skip, &AtEnd};
    return stbi_info_from_callbacks(&callbacks, reader.get(), &w, &h, &channels) == 1;
}

}  // namespace engine
