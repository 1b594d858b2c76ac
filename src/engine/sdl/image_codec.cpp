/*
 * Decodes PNG and JPEG assets into SDL surfaces and writes surfaces out as PNG, using the stb
 * libraries. LoadRgba reads from a mounted source or a plain file, and both DecodeImage and
 * ImageDecodeProblem build on it, so they accept the same pictures. The pixels it returns belong
 * to stb and are freed by whichever of the two asked for them.
 */
#include "engine/sdl/image_codec.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <exception>

#include "engine/asset_files.h"
#include "engine/package_asset_source.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::sdl {

namespace {

// RGBA pixels of the picture at an asset path; null, with stb's reason, when it cannot be.
unsigned char* LoadRgba(const std::string& path, int& w, int& h, int& channels) {
    std::string entry;
    auto source = MountedSourceFor(path, entry);
    // The 4 makes stb deliver four bytes a pixel whatever the file holds; channels receives the
    // file's own count.
    if (!source) return stbi_load(path.c_str(), &w, &h, &channels, 4);
    std::string bytes;
    try {
        bytes = source->Read(entry, kMaxInflatedEntryBytes);
    } catch (const std::exception&) {
        return stbi_load("", &w, &h, &channels, 4);  // stb's own words for a missing file
    }
    return stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &w, &h, &channels, 4);
}

}  // namespace

SurfacePtr DecodeImage(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = LoadRgba(path, w, h, channels);
    if (!pixels) {
        SDL_SetError("%s", stbi_failure_reason());
        return nullptr;
    }
    // This format means the bytes R, G, B, A in memory order on any machine, which is how stb lays
    // them out.
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)};
    if (surface) {
        const auto* from = pixels;
        auto* to = static_cast<unsigned char*>(surface->pixels);
        for (int y = 0; y < h; ++y) {
            // Copied row by row because the surface's pitch may exceed the w * 4 bytes of a packed
            // stb row.
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                        from + static_cast<std::ptrdiff_t>(y) * w * 4,
                        static_cast<std::size_t>(w) * 4);
        }
    }
    // Reached with or without a surface, so the pixels are freed in both cases.
    stbi_image_free(pixels);
    return surface;
}

// Decodes the whole picture and throws it away, so damage beyond the header is noticed too; an
// empty result means it decoded.
std::string ImageDecodeProblem(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = LoadRgba(path, w, h, channels);
    if (pixels) {
        stbi_image_free(pixels);
        return {};
    }
    const char* why = stbi_failure_reason();
    return why && *why ? why : "unknown reason";
}

bool SavePng(SDL_Surface* surface, const std::string& path) {
    // Brings any surface format to the four-byte layout the writer is told to expect; the caller's
    // surface is left as it was.
    SurfacePtr rgba{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)};
    if (!rgba) return false;
    if (!stbi_write_png(path.c_str(), rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch)) {
        SDL_SetError("could not write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::sdl
