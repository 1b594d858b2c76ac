/*
 * Parses colour text, intersects rectangles and finds the pixel size of image files. A Texture2D
 * looks up its size on the first Width or Height call: EnsureSize reads the PNG header or walks
 * the JPEG markers of a plain file, and leaves mounted entries and other formats to ImageFileSize.
 * The result, a failure included, stays in the texture, so the lookup happens once.
 */
#include "engine/render.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/asset_files.h"
#include "engine/image_file.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

bool Read(std::istream& in, unsigned char* to, std::size_t n) {
    in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n));
    return in.gcount() == static_cast<std::streamsize>(n);
}

// PNG keeps its size in the IHDR chunk right after the signature.
bool PngSize(std::istream& in, int& w, int& h) {
    std::array<unsigned char, 24> head{};
    // An earlier reader may have run into the end of the file; without the reset seekg would fail
    // too.
    in.clear();
    if (!in.seekg(0)) return false;
    if (!Read(in, head.data(), head.size())) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    const auto pw = BigEndian32(&head[16]);
    const auto ph = BigEndian32(&head[20]);
    // The upper limit keeps the casts to int from turning negative.
    if (pw == 0 || ph == 0 || pw > 0x7fffffff || ph > 0x7fffffff) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// JPEG: walk the marker segments to the first start-of-frame.
bool JpegSize(std::istream& in, int& w, int& h) {
    in.clear();
    if (!in.seekg(2)) return false;
    for (int guard = 0; guard < 4096; ++guard) {
        unsigned char marker[2];
        if (!Read(in, marker, 2)) return false;
        if (marker[0] != 0xFF) return false;
        const unsigned char m = marker[1];
        if (m == 0xFF) {  // fill byte
            // Goes back one byte, as this 0xFF may begin the real marker: FF FF C0 is read as FF
            // FF, then as FF C0.
            in.seekg(-1, std::ios::cur);
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;
        unsigned char len[2];
        if (!Read(in, len, 2)) return false;
        const int length = (len[0] << 8) | len[1];
        if (length < 2) return false;
        // C4, C8 and CC lie within the range but do not start a frame.
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            unsigned char frame[5];
            if (!Read(in, frame, 5)) return false;
            // frame[0] is the sample precision; the height comes before the width.
            h = (frame[1] << 8) | frame[2];
            w = (frame[3] << 8) | frame[4];
            return w > 0 && h > 0;
        }
        // The length includes its own two bytes, which are already read.
        if (!in.seekg(length - 2, std::ios::cur)) return false;
    }
    return false;
}

}  // namespace

std::optional<Color> ParseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    // Seven characters give i = 0 to 2 and leave alpha at 1; nine reach i = 3.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = HexDigit(text[1 + i * 2]);
        const int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

RectF RectF::Intersect(const RectF& o) const {
    const float x0 = std::max(x, o.x);
    const float y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w);
    const float y1 = std::min(y + h, o.y + o.h);
    // Rectangles that do not meet get size 0: spans 0..10 and 20..30 give 10 - 20, raised to 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

int Texture2D::Width() const {
    EnsureSize();
    return width_;
}

int Texture2D::Height() const {
    EnsureSize();
    return height_;
}

void Texture2D::EnsureSize() const {
    if (width_ >= 0) return;
    // Set before the attempt, so a file that cannot be read counts as 0x0 and is not tried again.
    width_ = height_ = 0;
    int w = 0, h = 0;
    bool known = false;
    std::string entry;
    if (MountedSourceFor(path_, entry)) {
        known = ImageFileSize(path_, w, h);  // the decoder's header reader, over the entry
    } else {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return;
        known = PngSize(in, w, h) || JpegSize(in, w, h);
        in.close();
        // Anything else: ask the decoder.
        if (!known) known = ImageFileSize(path_, w, h);
    }
    if (known) {
        width_ = w;
        height_ = h;
    }
}

}  // namespace engine
