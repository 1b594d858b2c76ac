#pragma once

#include <string>

namespace engine {

// Width and height from an image file's header (PNG or JPEG), without decoding it; false
// when unreadable. The layout asks this of pictures it has not drawn yet.
bool ImageFileSize(const std::string& path, int& w, int& h);

}  // namespace engine
