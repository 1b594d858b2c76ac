/*
 * Presents an asset from a mounted source as an SDL stream, by filling SDL's callback table with
 * functions that forward to an AssetReader kept in data1. Paths outside a mount go to SDL's own
 * file stream. The stream owns its reader from the end of OpenAssetRW until it is closed, and
 * errors are passed on through SDL_SetError.
 */
#include "engine/sdl/asset_rwops.h"

#include <exception>
#include <memory>

#include "engine/asset_files.h"

namespace engine::sdl {

namespace {

AssetReader* ReaderOf(SDL_RWops* rw) {
    return static_cast<AssetReader*>(rw->hidden.unknown.data1);
}

Sint64 SizeOf(SDL_RWops* rw) {
    return static_cast<Sint64>(ReaderOf(rw)->Size());
}

// RW_SEEK_SET keeps the base at 0. With a 100-byte asset, -10 from the end gives 90; a negative
// target is refused before the unsigned conversion could make it huge.
Sint64 SeekIn(SDL_RWops* rw, Sint64 offset, int whence) {
    AssetReader* reader = ReaderOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(reader->Tell());
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(reader->Size());
    const Sint64 target = base + offset;
    if (target < 0 || !reader->Seek(static_cast<std::uint64_t>(target))) {
        return SDL_SetError("Seek outside the asset");
    }
    return target;
}

size_t ReadFrom(SDL_RWops* rw, void* into, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    AssetReader* reader = ReaderOf(rw);
    try {
        // Whole objects only, as SDL's own streams count them.
        const std::uint64_t start = reader->Tell();
        const std::size_t got = reader->Read(into, size * count);
        // Steps back over a partial object: with size 4, 10 bytes read leave the position at start
        // + 8 and report 2 objects.
        if (got % size != 0) (void)reader->Seek(start + got - got % size);
        return got / size;
    } catch (const std::exception& e) {
        // Exceptions stop here, since the caller is C code that expects an error string and a
        // count of zero.
        SDL_SetError("%s", e.what());
        return 0;
    }
}

size_t WriteTo(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("Asset files are read-only");
    return 0;
}

int CloseReader(SDL_RWops* rw) {
    delete ReaderOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* OpenAssetRW(const std::string& path) {
    std::string entry;
    auto source = MountedSourceFor(path, entry);
    if (!source) return SDL_RWFromFile(path.c_str(), "rb");
    std::unique_ptr<AssetReader> reader;
    try {
        reader = source->Open(entry);
    } catch (const std::exception& e) {
        SDL_SetError("%s", e.what());
        return nullptr;
    }
    SDL_RWops* rw = SDL_AllocRW();
    // The reader is still held by the unique_ptr here, so this exit frees it.
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = &SizeOf;
    rw->seek = &SeekIn;
    rw->read = &ReadFrom;
    rw->write = &WriteTo;
    rw->close = &CloseReader;
    // Ownership passes to the stream; CloseReader deletes the reader.
    rw->hidden.unknown.data1 = reader.release();
    return rw;
}

}  // namespace engine::sdl
