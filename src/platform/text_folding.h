#pragma once

#include <string>
#include <string_view>

namespace platform {

// Turns a text into the form a search compares: letters without case and without accents, so
// "ДОМ" and "Дом" or "cafe" and "Café" fold alike. This base only lowers ASCII letters; the
// platform binds one that knows every script.
class TextFolding {
  public:
    virtual ~TextFolding() = default;
    // UTF-8 in, UTF-8 out.
    virtual std::string Fold(std::string_view text) const;
};

}  // namespace platform
