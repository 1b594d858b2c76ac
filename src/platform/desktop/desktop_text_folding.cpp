/*
 * Turns UTF-8 text into a folded key through ICU: case fold, decomposition, removal of marks, then
 * a second case fold.
 */
#include "platform/desktop/desktop_text_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace platform {

namespace {
const icu::Normalizer2* Nfkd(const void* p) {
    return static_cast<const icu::Normalizer2*>(p);
}
}  // namespace

DesktopTextFolding::DesktopTextFolding() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    // On failure the pointer stays null and Fold leaves the decomposition out.
    if (U_SUCCESS(status)) nfkd_ = nfkd;
}

std::string DesktopTextFolding::Fold(std::string_view text) const {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    s.foldCase();
    if (const icu::Normalizer2* nfkd = Nfkd(nfkd_)) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString decomposed = nfkd->normalize(s, status);
        if (U_SUCCESS(status)) s = std::move(decomposed);
    }
    // Marks can be dropped only after decomposition: a precomposed "é" is one letter, not a letter
    // and a mark.
    icu::UnicodeString bare;
    for (std::int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
        // Two units for a character above U+FFFF, else one.
        i += U16_LENGTH(c);
    }
    // Folding can compose again ("ǅ" folds to a decomposable letter): fold once more.
    bare.foldCase();
    std::string out;
    bare.toUTF8String(out);
    return out;
}

}  // namespace platform
