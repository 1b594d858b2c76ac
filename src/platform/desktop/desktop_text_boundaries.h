#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/ui/text_boundaries.h"

namespace platform {

// Grapheme clusters by ICU's character break iterator (extended grapheme clusters: a letter
// with its accents, a flag, an emoji sequence joined by ZWJ).
class DesktopTextBoundaries : public engine::TextBoundaries {
  public:
    DesktopTextBoundaries();
    ~DesktopTextBoundaries() override;
    std::size_t Next(std::string_view text, std::size_t offset) const override;
    std::size_t Previous(std::string_view text, std::size_t offset) const override;

  private:
    struct Iterator;
    std::unique_ptr<Iterator> iterator_;
};

}  // namespace platform
