#pragma once

#include <string>
#include <vector>

namespace engine::sdl {

// Sounds decoded without an audio device or SDL2_mixer: WAV through SDL's own reader (the
// one the mixer hands WAV files to), Ogg Vorbis through stb_vorbis. Opening the mixer and
// a device only to decode costs more than the check itself (the library's codecs loaded,
// then the dummy device drained when it closes).

enum class SoundFormat { Wav, OggVorbis };

// Why `bytes` do not decode to sound, empty when they do: the decoder's reason, or "decodes
// to no sound" when nothing comes out. Main thread only (SDL's error is process-wide).
std::string SoundDecodeProblem(SoundFormat format, const std::vector<unsigned char>& bytes);

}  // namespace engine::sdl
