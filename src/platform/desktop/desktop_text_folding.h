#pragma once

#include <string>
#include <string_view>

#include "platform/text_folding.h"

namespace platform {

// ICU's full case folding, then compatibility decomposition (NFKD) with the combining marks
// taken out: "Éclair" folds to "eclair", "ДОМ" to "дом", "ﬁ" to "fi". A text that is not
// valid UTF-8 folds with its bad bytes as replacement characters.
class DesktopTextFolding : public TextFolding {
  public:
    DesktopTextFolding();
    std::string Fold(std::string_view text) const override;

  private:
    const void* nfkd_ = nullptr;  // icu::Normalizer2, owned by ICU
};

}  // namespace platform
