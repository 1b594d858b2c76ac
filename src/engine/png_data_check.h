#pragma once

#include <string>
#include <vector>

namespace engine {

// Checks a PNG's pixel data the way a decoder would meet it, without building the picture:
// the header's fields and chunk order as stb_image accepts them, then the image data inflated
// in a small window to its end, every row's filter known and no row missing. Memory stays a
// few tens of KiB whatever the picture's size, where decoding holds it whole two or three
// times. Takes the file's bytes after its chunk structure (lengths, checksums, end chunk) was
// checked. Empty when it decodes; any thread may call it.
std::string PngDataProblem(const std::vector<unsigned char>& bytes);

}  // namespace engine
