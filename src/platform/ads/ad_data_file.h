#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// One ad data file as JSON (comments allowed); `name` is how errors show the file. Every
// problem is a TemplateError "<name>: <pointer>: <problem>", cut to a readable length.
nlohmann::json ReadAdDataJson(const std::string& path, const std::string& name,
                              std::size_t maxBytes);

// Whether `picture` is a regular file under `assetsRoot`, named as an asset path (relative, no
// ".."); false for paths the file system refuses (too long, not a folder on the way), never
// an exception.
bool IsAdPicture(const std::string& assetsRoot, const std::string& picture);

}  // namespace platform
