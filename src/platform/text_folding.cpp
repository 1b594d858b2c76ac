/*
 * Lowers A to Z byte by byte; UTF-8 multibyte characters, all bytes above 0x7F, pass unchanged.
 */
#include "platform/text_folding.h"

namespace platform {

std::string TextFolding::Fold(std::string_view text) const {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace platform
