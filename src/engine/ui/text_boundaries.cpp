/*
 * Finds the neighbouring code point boundary in UTF-8 text by skipping continuation bytes,
 * clamping offsets to the text's ends.
 */
#include "engine/ui/text_boundaries.h"

namespace engine {

namespace {
bool IsContinuation(char c) {
    // Continuation bytes have the bit form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::size_t TextBoundaries::Next(std::string_view text, std::size_t offset) const {
    if (offset >= text.size()) return text.size();
    // Moves at least one byte, so repeated calls reach the end.
    ++offset;
    while (offset < text.size() && IsContinuation(text[offset])) ++offset;
    return offset;
}

std::size_t TextBoundaries::Previous(std::string_view text, std::size_t offset) const {
    if (offset > text.size()) offset = text.size();
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && IsContinuation(text[offset])) --offset;
    return offset;
}

}  // namespace engine
