#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/errors.h"

namespace engine {

// Far above anything authored, far below what the recursive walks over a document (copies,
// comparisons, dump, the template compiler) can take on any thread's stack.
inline constexpr int kMaxJsonDepth = 256;

struct JsonReadOptions {
    bool allowComments = false;
    // Authored data refuses a key given twice in one object: the library keeps the last one.
    bool refuseDuplicateKeys = false;
    int maxDepth = kMaxJsonDepth;
};

// A document refused while it was read: `Pointer()` is where ("" for the root or when the
// text is not JSON at all).
class JsonReadError : public Error {
  public:
    JsonReadError(std::string pointer, const std::string& problem)
        : Error(problem), pointer_(std::move(pointer)) {}
    const char* TypeName() const noexcept override { return "JsonReadError"; }
    const std::string& Pointer() const { return pointer_; }

  private:
    std::string pointer_;
};

// Parses in one pass without recursion, refusing documents nested deeper than
// `options.maxDepth` before anything deeper is built. JsonReadError on any problem; its
// message has no library prefix.
nlohmann::json ReadJsonText(std::string_view text, const JsonReadOptions& options = {});

}  // namespace engine
