/*
 * Judges media files in two stages: a walk over the raw bytes looks for truncation and, where the
 * format carries them, wrong checksums, then a real decoder must accept the file. The file's
 * extension picks both stages, and an empty string means no problem was found. CheckAll hands
 * images to worker threads through a shared counter and does sounds and fonts on the calling
 * thread, each result landing at its path's index. The font and sound libraries are opened on
 * first need by Impl, which remembers the outcome and closes what it opened when destroyed.
 */
#include "engine/media_check.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/asset_files.h"
#include "engine/audio.h"
#include "engine/package_asset_source.h"
#include "engine/sdl/asset_rwops.h"
#include "engine/sdl/image_codec.h"
#include "engine/sdl/mixer_api.h"
#include "engine/sdl/sdl_handles.h"

namespace engine {

namespace {

using Bytes = std::vector<unsigned char>;

// Lower-cased, so "A.PNG" gives ".png"; a name without a dot gives an empty string.
std::string Extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which
    // non-ASCII bytes of a path can be as plain char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Tries a mounted package first, then the file system. A package read that throws Error ends in
// false, without falling back to a file on disk.
bool ReadAll(const std::string& path, Bytes& out) {
    std::string entry;
    if (auto source = MountedSourceFor(path, entry)) {
        try {
            const std::string bytes = source->Read(entry, kMaxInflatedEntryBytes);
            out.assign(bytes.begin(), bytes.end());
            return true;
        } catch (const Error&) {
            return false;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Does no bounds check: the caller must know that four bytes exist from `at`. The bytes 00 00 01
// 02 give 258.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}
// The length test comes first, so a tag that would run past the end is simply no match.
bool Tag(const Bytes& b, std::size_t at, std::string_view tag) {
    return at + tag.size() <= b.size() &&
           std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

// CRC-32 as PNG uses it (reflected, 0xEDB88320).
std::uint32_t PngCrc(const Bytes& b, std::size_t from, std::size_t to) {
    // Built once, on the first call. Initialization of a function's static is thread-safe, which
    // matters because several image workers can arrive here together.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < to; ++i) c = table[(c ^ b[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// CRC-32 as Ogg pages use it (not reflected, 0x04C11DB7, no final xor).
std::uint32_t OggCrc(const Bytes& b, std::size_t from, std::size_t to, std::size_t crcAt) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0;
    for (std::size_t i = from; i < to; ++i) {
        // The checksum was computed with its own four bytes set to zero, so they are read as zero
        // here too.
        const unsigned char byte = (i >= crcAt && i < crcAt + 4) ? 0 : b[i];
        c = (c << 8) ^ table[((c >> 24) ^ byte) & 0xFFu];
    }
    return c;
}

std::string PngStructure(const Bytes& b) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()))
        return "not a PNG file";
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum, four each. Requiring
    // them here also keeps the subtraction below from wrapping around.
    while (at + 12 <= b.size()) {
        const std::uint32_t length = Be32(b, at);
        if (length > b.size() - at - 12) return "truncated (a chunk runs past the end)";
        // The checksum covers type and data, not the length field. For a chunk at 8 with 13 data
        // bytes, `end` is 29, the checksum fills 29 to 32 and the next chunk starts at 33.
        const std::size_t end = at + 8 + length;
        if (PngCrc(b, at + 4, end) != Be32(b, end)) return "corrupt (a chunk's checksum is wrong)";
        if (Tag(b, at + 4, "IEND")) return {};
        at = end + 4;
    }
    return "truncated (no end chunk)";
}

// Walks the markers, then the entropy-coded data up to the end marker.
std::string JpegStructure(const Bytes& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return "not a JPEG file";
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        if (b[at] != 0xFF) return "corrupt (a marker was expected)";
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9) return {};
        // These markers stand alone without a length field, so just their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > b.size()) break;
        // The length counts its own two bytes but not the marker: FF E0 00 10 gives 16, so the
        // next marker is expected 18 bytes on.
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        if (length < 2) return "corrupt (a segment length is wrong)";
        at += 2 + length;
        if (at > b.size()) break;
        // Scan data follows its header without a length, so it has to be searched byte by byte.
        // The outer loop then takes up the marker found, which lets a file with several scans
        // pass.
        if (marker != 0xDA) continue;
        // Scan data: ends at the first marker other than a stuffed 0 or a restart.
        while (at + 1 < b.size()) {
            if (b[at] == 0xFF && b[at + 1] != 0x00 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7))
                break;
            ++at;
        }
    }
    return "truncated (no end marker)";
}

std::string WavStructure(const Bytes& b) {
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return "not a WAV file";
    bool format = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::size_t size = Le32(b, at + 4);
        // Compared with the bytes left rather than added to `at`; the loop condition guarantees
        // that the 8 header bytes are there to subtract.
        if (size > b.size() - at - 8) return "truncated (a chunk runs past the end)";
        if (Tag(b, at, "fmt ")) format = true;
        // The first data chunk settles the result, so the format must have been seen by then and
        // later chunks are not visited.
        if (Tag(b, at, "data")) {
            if (!format) return "corrupt (sound data before its format)";
            return size == 0 ? "corrupt (no sound data)" : std::string{};
        }
        // Chunks are padded to an even length that the size field leaves out: a chunk at 36 with 5
        // data bytes is followed by one at 50.
        at += 8 + size + (size & 1);
    }
    return "truncated (no sound data)";
}

// Every page in sequence, each checksum right, the file ending on an end-of-stream page.
std::string OggStructure(const Bytes& b) {
    if (!Tag(b, 0, "OggS")) return "not an OGG file";
    std::size_t at = 0;
    bool ended = false;
    while (at < b.size()) {
        if (b.size() - at < 27 || !Tag(b, at, "OggS")) return "truncated or corrupt page";
        // The page header is 27 bytes, then one length byte per segment, then the body. Two
        // segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
        const std::size_t segments = b[at + 26];
        if (b.size() - at < 27 + segments) return "truncated (a page runs past the end)";
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        const std::size_t end = at + 27 + segments + body;
        if (end > b.size()) return "truncated (a page runs past the end)";
        if (OggCrc(b, at, end, at + 22) != Le32(b, at + 22))
            return "corrupt (a page's checksum is wrong)";
        // Overwritten by each page, so after the loop it tells about the last one.
        ended = (b[at + 5] & 0x04) != 0;
        at = end;
    }
    return ended ? std::string{} : "truncated (no end-of-stream page)";
}

// Big-endian 32-bit words of [from, to), the last one zero-padded, skipping the word at `skip`.
std::uint32_t Sum(const Bytes& b, std::size_t from, std::size_t to, std::size_t skip) {
    // Wraps modulo 2^32 by design, as font checksums do. A tail of 01 02 03 counts as the word
    // 0x01020300.
    std::uint32_t sum = 0;
    for (std::size_t p = from; p < to; p += 4) {
        if (p == skip) continue;
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (p + k < to ? b[p + k] : 0u);
        sum += word;
    }
    return sum;
}

// The table directory in bounds, every table's checksum right and the whole file's too.
std::string FontStructure(const Bytes& b) {
    if (b.size() < 12) return "not a font file";
    const std::uint32_t version = Be32(b, 0);
    if (version == 0x74746366u) return {};  // a collection: left to the font library
    if (version != 0x00010000u && !Tag(b, 0, "OTTO") && !Tag(b, 0, "true"))
        return "not a font file";
    const std::size_t tables = (std::size_t{b[4]} << 8) | b[5];
    // The directory is a 12-byte header and 16 bytes per table, so 10 tables need 172 bytes. Past
    // this test the records can be read without further checks.
    if (tables == 0 || b.size() < 12 + tables * 16) return "truncated (table directory)";
    constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t adjustmentAt = kNone;  // the head table's whole-file checksum, summed as 0
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t rec = 12 + i * 16;
        const std::size_t offset = Be32(b, rec + 8);
        const std::size_t length = Be32(b, rec + 12);
        // The first comparison protects the subtraction in the second from wrapping around.
        if (offset > b.size() || length > b.size() - offset)
            return "truncated (a table runs past the end)";
        const bool head = Tag(b, rec, "head");
        if (head) {
            // The word at offset + 8 is read later, so the table must reach at least to its end.
            if (length < 12) return "corrupt (the header table is too short)";
            adjustmentAt = offset + 8;
        }
        // The position is set before this sum, so the head table's own checksum is taken without
        // that word. Until then kNone matches no position.
        if (Sum(b, offset, offset + length, adjustmentAt) != Be32(b, rec + 4))
            return "corrupt (a table's checksum is wrong)";
    }
    // The whole file, the directory included, sums to a constant.
    if (adjustmentAt != kNone &&
        0xB1B0AFBAu - Sum(b, 0, b.size(), adjustmentAt) != Be32(b, adjustmentAt))
        return "corrupt (the file's checksum is wrong)";
    return {};
}

enum class Kind { None, Png, Jpeg, Wav, Ogg, Font };

// Goes by the name alone: a PNG named ".jpg" is held to the JPEG rules and reported as not a JPEG
// file.
Kind KindOf(const std::string& path) {
    const std::string ext = Extension(path);
    if (ext == ".png") return Kind::Png;
    if (ext == ".jpg" || ext == ".jpeg") return Kind::Jpeg;
    if (ext == ".wav") return Kind::Wav;
    if (ext == ".ogg") return Kind::Ogg;
    if (ext == ".ttf" || ext == ".otf") return Kind::Font;
    return Kind::None;
}

// Must run before another SDL call can replace the error text. With no text set, the result is
// just `what`.
std::string SdlError(const char* what) {
    const char* why = SDL_GetError();
    return std::string(what) + (why && *why ? std::string(": ") + why : std::string{});
}

}  // namespace

// Holds the lazily opened libraries. The "tried" flags make each opening a single attempt, so a
// machine without sound does not repeat it for every file.
struct MediaCheck::Impl {
    bool ttfTried = false;
    bool ttfOpen = false;
    bool audioTried = false;
    bool audioOwned = false;
    std::string audioMissing;

    // Undoes only what this object opened; audio opened by the app stays untouched. The mixer
    // pointer needs no null test, as audioOwned is set only after TryMixer succeeded.
    ~Impl() {
        if (ttfOpen) TTF_Quit();
        if (audioOwned) {
            const auto* mix = detail::TryMixer();
            mix->CloseAudio();
            mix->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool OpenFonts() {
        if (!ttfTried) {
            ttfTried = true;
            ttfOpen = TTF_Init() == 0;
        }
        return ttfOpen;
    }

    // The app's own audio when open; else the dummy driver, so no device is needed.
    const detail::MixerApi* OpenSound() {
        if (!audioTried) {
            audioTried = true;
            if (!Audio::IsOpen()) {
                const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
                // Copied because setting the hint again may free the string that `hint` points to;
                // afterwards `hint` is only tested for null.
                const std::string saved = hint ? hint : "";
                SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
                const bool init = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                // Restored right after the start, so the dummy driver is not forced on audio the
                // app opens later.
                SDL_SetHint(SDL_HINT_AUDIODRIVER, hint ? saved.c_str() : nullptr);
                const auto* mix = init ? detail::TryMixer() : nullptr;
                if (!mix) {
                    // A non-empty text doubles as the failure flag, and Sound returns it for each
                    // later file.
                    audioMissing = SdlError("sounds cannot be decoded here");
                    if (init) SDL_QuitSubSystem(SDL_INIT_AUDIO);
                } else {
                    mix->Init(MIX_INIT_OGG);
                    if (mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                        // The reason is taken before the cleanup calls, which could change SDL's
                        // error.
                        audioMissing = SdlError("sounds cannot be decoded here");
                        mix->Quit();
                        SDL_QuitSubSystem(SDL_INIT_AUDIO);
                    } else {
                        audioOwned = true;
                    }
                }
            }
        }
        return audioMissing.empty() ? detail::TryMixer() : nullptr;
    }

    // Runs on the worker threads: decoded without SDL, whose surfaces share process-wide
    // state (pixel formats) without a lock the thread sanitizer can see.
    static std::string Image(const std::string& path) {
        const std::string why = sdl::ImageDecodeProblem(path);
        return why.empty() ? why : "cannot be decoded: " + why;
    }

    std::string Sound(const std::string& path) {
        const auto* mix = OpenSound();
        if (!mix) return audioMissing;
        SDL_RWops* rw = sdl::OpenAssetRW(path);
        if (!rw) return SdlError("cannot be read");
        // The 1 hands over `rw`, which the mixer closes on success and on failure, so no path here
        // closes it.
        Mix_Chunk* chunk = mix->LoadWAV_RW(rw, 1);
        if (!chunk) return SdlError("cannot be decoded");
        // Read before the chunk is freed.
        const bool empty = chunk->alen == 0;
        mix->FreeChunk(chunk);
        return empty ? "decodes to no sound" : std::string{};
    }

    std::string Font(const std::string& path) {
        if (!OpenFonts()) return SdlError("fonts cannot be opened here");
        SDL_RWops* rw = sdl::OpenAssetRW(path);
        if (!rw) return SdlError("cannot be read");
        // As with sounds, the 1 passes ownership of `rw` to the library, even when opening fails.
        sdl::FontPtr font(TTF_OpenFontRW(rw, 1, 24));
        if (!font) return SdlError("cannot be opened as a font");
        // Latin and Cyrillic, as the shipped texts need.
        sdl::SurfacePtr text(TTF_RenderUTF8_Blended(font.get(), "Aя", SDL_Color{0, 0, 0, 255}));
        if (!text) return SdlError("cannot render text");
        return {};
    }
};

MediaCheck::MediaCheck() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
MediaCheck::~MediaCheck() = default;

bool MediaCheck::IsMedia(const std::string& path) {
    return KindOf(path) != Kind::None;
}

std::vector<std::string> MediaCheck::CheckAll(const std::vector<std::string>& fullPaths) {
    // Sized up front and never resized, so threads can write different elements without a lock.
    std::vector<std::string> problems(fullPaths.size());
    std::vector<std::size_t> images, others;
    for (std::size_t i = 0; i < fullPaths.size(); ++i) {
        const Kind kind = KindOf(fullPaths[i]);
        (kind == Kind::Png || kind == Kind::Jpeg ? images : others).push_back(i);
    }
    // Image checks share no state (stb_image keeps its errors per thread; no SDL call is
    // made), so they run on a few threads while this one does the sounds and fonts, whose
    // libraries are not to be shared.
    std::atomic<std::size_t> next{0};
    // fetch_add gives each index to one worker, and a worker stops when its number reaches the
    // image count.
    auto work = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < images.size();)
            problems[images[n]] = Check(fullPaths[images[n]]);
    };
    // At most three threads and no more than there are images: 8 cores with 2 images give 2, no
    // images give none. hardware_concurrency may return 0, hence the floor of 1.
    const std::size_t threads = std::min<std::size_t>(
        {3, std::max(1u, std::thread::hardware_concurrency()), images.size()});
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::size_t i : others) problems[i] = Check(fullPaths[i]);
    // The workers use this function's locals by reference, so they must end before it returns.
    for (auto& t : pool) t.join();
    return problems;
}

// A path of no known kind gives an empty string, just like a file without problems; IsMedia tells
// the two apart.
std::string MediaCheck::Check(const std::string& fullPath) {
    const Kind kind = KindOf(fullPath);
    if (kind == Kind::None) return {};
    Bytes bytes;
    if (!ReadAll(fullPath, bytes)) return "cannot be read";
    std::string problem;
    switch (kind) {
        case Kind::Png:
            problem = PngStructure(bytes);
            break;
        case Kind::Jpeg:
            problem = JpegStructure(bytes);
            break;
        case Kind::Wav:
            problem = WavStructure(bytes);
            break;
        case Kind::Ogg:
            problem = OggStructure(bytes);
            break;
        case Kind::Font:
            problem = FontStructure(bytes);
            break;
        case Kind::None:
            break;
    }
    // A structural problem is reported without starting a decoder. The decoders below open the
    // path again themselves and do not use `bytes`.
    if (!problem.empty()) return problem;
    switch (kind) {
        case Kind::Png:
        case Kind::Jpeg:
            return impl_->Image(fullPath);
        case Kind::Wav:
        case Kind::Ogg:
            return impl_->Sound(fullPath);
        case Kind::Font:
            return impl_->Font(fullPath);
        case Kind::None:
            break;
    }
    return {};
}

// Unlike Check, treats any other extension as a problem. It uses no Impl object, so neither the
// font nor the sound library is opened.
std::string MediaCheck::CheckImage(const std::string& fullPath) {
    const Kind kind = KindOf(fullPath);
    if (kind != Kind::Png && kind != Kind::Jpeg) return "not a PNG or JPEG file name";
    Bytes bytes;
    if (!ReadAll(fullPath, bytes)) return "cannot be read";
    std::string problem = kind == Kind::Png ? PngStructure(bytes) : JpegStructure(bytes);
    return problem.empty() ? Impl::Image(fullPath) : problem;
}

}  // namespace engine
