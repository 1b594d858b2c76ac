/*
 * Finds out whether a sound's bytes can be decoded by decoding them and throwing the samples away.
 * SoundDecodeProblem picks the WAV or the Vorbis check by format. Both return a phrase naming the
 * problem, or an empty string when the sound decodes to something.
 */
#include "engine/sdl/sound_codec.h"

#include <SDL2/SDL.h>

#include <climits>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine::sdl {

namespace {

std::string VorbisReason(int error) {
    switch (error) {
        case VORBIS_outofmem:
            return "not enough memory";
        case VORBIS_feature_not_supported:
            return "an unsupported Vorbis feature (floor 0)";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "truncated";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream:
            return "corrupt Vorbis data";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_stream_structure_version:
        case VORBIS_continued_packet_flag_invalid:
        case VORBIS_incorrect_stream_serial_number:
        case VORBIS_invalid_first_page:
        case VORBIS_bad_packet_type:
            return "not an Ogg Vorbis stream";
        case VORBIS_ogg_skeleton_not_supported:
            return "an Ogg skeleton stream is not supported";
        default:
            return "Vorbis decoder error " + std::to_string(error);
    }
}

std::string WavProblem(const std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::string("cannot be read: ") + SDL_GetError();
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream on success and failure alike, so no path here has to.
    if (!SDL_LoadWAV_RW(rw, 1, &format, &samples, &length)) {
        const char* why = SDL_GetError();
        return std::string("cannot be decoded") + (why && *why ? std::string(": ") + why : "");
    }
    // Only the length matters, so the samples go back to SDL at once.
    SDL_FreeWAV(samples);
    return length == 0 ? "decodes to no sound" : std::string{};
}

// Every packet decoded, so damage anywhere in the stream shows, not only in its headers.
std::string VorbisProblem(const std::vector<unsigned char>& bytes) {
    // The decoder takes its length as an int, so a larger size could not be passed on.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return "too large";
    int error = 0;
    stb_vorbis* v =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) return "cannot be decoded: " + VorbisReason(error);
    long frames = 0;
    for (;;) {
        float** out = nullptr;
        const int n = stb_vorbis_get_frame_float(v, nullptr, &out);
        // Zero comes at the end of the stream and after an error alike, so the error code is
        // examined after the loop.
        if (n <= 0) break;
        frames += n;
    }
    // Read before closing, which frees the decoder that holds it.
    error = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    // Running out of data is how reading may end, so that code alone is not reported as damage.
    if (error != VORBIS__no_error && error != VORBIS_need_more_data)
        return "cannot be decoded: " + VorbisReason(error);
    return frames == 0 ? "decodes to no sound" : std::string{};
}

}  // namespace

std::string SoundDecodeProblem(SoundFormat format, const std::vector<unsigned char>& bytes) {
    return format == SoundFormat::Wav ? WavProblem(bytes) : VorbisProblem(bytes);
}

}  // namespace engine::sdl
