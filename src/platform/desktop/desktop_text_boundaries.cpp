/*
 * Steps through UTF-8 text by what a reader sees as one character, using ICU's character break
 * iterator. One iterator is created up front and pointed at the given text on every call, so even
 * the const methods change shared state and one object must not be used by two threads at once.
 * Whenever ICU gives no answer, the base class's own stepping is used.
 */
#include "platform/desktop/desktop_text_boundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace platform {

struct DesktopTextBoundaries::Iterator {
    std::unique_ptr<icu::BreakIterator> breaks;
};

DesktopTextBoundaries::DesktopTextBoundaries() : iterator_(std::make_unique<Iterator>()) {
    UErrorCode status = U_ZERO_ERROR;
    iterator_->breaks.reset(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) iterator_->breaks.reset();
}

// Defaulted here, where Iterator is a complete type and can be deleted.
DesktopTextBoundaries::~DesktopTextBoundaries() = default;

namespace {

// The break iterator over `text` (UTF-8, byte offsets), or nullptr when ICU refused it.
template <class Fn>
std::size_t WithText(icu::BreakIterator* breaks, std::string_view text, Fn&& fn) {
    UErrorCode status = U_ZERO_ERROR;
    UText* ut =
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return static_cast<std::size_t>(-1);
    // The iterator goes on referring to the caller's bytes after this call, so it must be given a
    // text anew before each use.
    breaks->setText(ut, status);
    std::size_t result = static_cast<std::size_t>(-1);
    if (U_SUCCESS(status)) {
        const std::int32_t at = fn(*breaks);
        if (at != icu::BreakIterator::DONE) result = static_cast<std::size_t>(at);
    }
    utext_close(ut);
    return result;
}

}  // namespace

// For "e" followed by a two-byte combining accent, Next from 0 gives 3, not 1.
std::size_t DesktopTextBoundaries::Next(std::string_view text, std::size_t offset) const {
    if (offset >= text.size()) return text.size();
    if (!iterator_->breaks) return TextBoundaries::Next(text, offset);
    const std::size_t at = WithText(iterator_->breaks.get(), text, [&](icu::BreakIterator& b) {
        return b.following(static_cast<std::int32_t>(offset));
    });
    return at == static_cast<std::size_t>(-1) ? TextBoundaries::Next(text, offset) : at;
}

std::size_t DesktopTextBoundaries::Previous(std::string_view text, std::size_t offset) const {
    // An offset past the end counts as the end.
    if (offset > text.size()) offset = text.size();
    if (offset == 0) return 0;
    if (!iterator_->breaks) return TextBoundaries::Previous(text, offset);
    const std::size_t at = WithText(iterator_->breaks.get(), text, [&](icu::BreakIterator& b) {
        return b.preceding(static_cast<std::int32_t>(offset));
    });
    return at == static_cast<std::size_t>(-1) ? TextBoundaries::Previous(text, offset) : at;
}

}  // namespace platform
