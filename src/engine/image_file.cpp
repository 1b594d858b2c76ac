#include "engine/image_file.h"

// The decoder's implementation is compiled once, with the SDL image code.
#include <stb/stb_image.h>

namespace engine {

bool ImageFileSize(const std::string& path, int& w, int& h) {
    int channels = 0;
    return stbi_info(path.c_str(), &w, &h, &channels) == 1;
}

}  // namespace engine
