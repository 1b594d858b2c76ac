#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Where the user-perceived characters of a UTF-8 text begin and end, so that a caret step or a
// deletion never splits "e" from its accent, a flag's two halves or an emoji family. This
// base steps over whole code points; the platform binds one that knows grapheme clusters.
class TextBoundaries {
  public:
    virtual ~TextBoundaries() = default;
    // The boundary after `offset` (a byte offset at a boundary); text.size() at the end.
    virtual std::size_t Next(std::string_view text, std::size_t offset) const;
    // The boundary before `offset`; 0 at the start.
    virtual std::size_t Previous(std::string_view text, std::size_t offset) const;
};

}  // namespace engine
