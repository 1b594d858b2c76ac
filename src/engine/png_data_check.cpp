/*
 * Finds out whether a PNG's pixel data would decode, without keeping the picture. PngDataProblem
 * checks the header fields, then goes through the chunks once, takes off the two zlib header bytes
 * and inflates the image data into one 16 KiB window. Each window's output goes to a RowWalk,
 * which derives the expected rows from the header and looks only at the filter bytes. The first
 * problem ends the walk and its text is returned; an empty string means that every row was there.
 * All state is local to the call.
 */
#include "engine/png_data_check.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

namespace {

// The caller must know that four bytes exist at `at`. Each byte is widened to unsigned before its
// shift, so a top byte of 0x80 or more cannot land in a sign bit.
std::uint32_t Be32(const std::vector<unsigned char>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

bool IsTag(const std::vector<unsigned char>& b, std::size_t at, std::string_view tag) {
    return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}

// Channels of a colour type, 0 for one PNG does not define.
int Channels(int colourType) {
    switch (colourType) {
        case 0:
        case 3:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

// Expects a type that Channels has accepted: the default branch stands for 2, 4 and 6 and does not
// look for unknown ones.
bool DepthAllowed(int colourType, int depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        default:
            return depth == 8 || depth == 16;
    }
}

// The rows the inflated data holds, pass by pass (one pass, or Adam7's seven), each a filter
// byte then its pixels.
class RowWalk {
  public:
    // Sets up the first pass at once, because Take needs a row length and a row count in place.
    RowWalk(std::uint32_t w, std::uint32_t h, int bitsPerPixel, bool interlaced)
        : w_(w), h_(h), bits_(bitsPerPixel), interlaced_(interlaced) {
        NextPass();
    }

    bool Done() const { return pass_ >= (interlaced_ ? 7 : 1); }

    // Takes `n` bytes; false when a row starts with an unknown filter.
    bool Take(const unsigned char* data, std::size_t n) {
        // Data may stop anywhere in a row, so the position is kept in left_ and rows_ between
        // calls. Bytes after the last row are ignored and still give true.
        while (n > 0 && !Done()) {
            // A full count means that the next byte is the row's filter. A row has at least one
            // pixel byte too, so left_ stays above zero after this step.
            if (left_ == rowBytes_) {
                if (*data > 4) return false;
                ++data;
                --n;
                --left_;
            }
            const std::size_t part = std::min<std::size_t>(n, left_);
            data += part;
            n -= part;
            left_ -= part;
            // rows_ goes down only when a row is complete, since && skips its right side
            // otherwise.
            if (left_ == 0 && --rows_ == 0) {
                ++pass_;
                NextPass();
            } else if (left_ == 0) {
                left_ = rowBytes_;
            }
        }
        return true;
    }

  private:
    void NextPass() {
        static constexpr std::array<std::uint32_t, 7> kX0{0, 4, 0, 2, 0, 1, 0};
        static constexpr std::array<std::uint32_t, 7> kY0{0, 0, 4, 0, 2, 0, 1};
        static constexpr std::array<std::uint32_t, 7> kDx{8, 8, 4, 4, 2, 2, 1};
        static constexpr std::array<std::uint32_t, 7> kDy{8, 8, 8, 4, 4, 2, 2};
        // Also runs past empty passes at the end: a 1x1 interlaced picture has pixels in pass 0
        // only, and pass_ then climbs to 7, which makes Done true.
        for (; !Done(); ++pass_) {
            std::uint64_t pw = w_, ph = h_;
            if (interlaced_) {
                const auto p = static_cast<std::size_t>(pass_);
                // Columns from the pass's first one on, divided by its step and rounded up. Width
                // 5 in pass 1 gives (5 - 4 + 7) / 8 = 1. Width 4 gives 0 through the comparison,
                // which also keeps the unsigned subtraction from wrapping.
                pw = w_ > kX0[p] ? (w_ - kX0[p] + kDx[p] - 1) / kDx[p] : 0;
                ph = h_ > kY0[p] ? (h_ - kY0[p] + kDy[p] - 1) / kDy[p] : 0;
            }
            if (pw == 0 || ph == 0) continue;  // an empty pass has no rows, not even filters
            // The filter byte plus the pixel bits rounded up to bytes: 5 pixels of 1 bit take 1 +
            // 12 / 8 = 2, 5 pixels of 24 bits take 1 + 127 / 8 = 16.
            rowBytes_ = 1 + (pw * static_cast<std::uint64_t>(bits_) + 7) / 8;
            left_ = rowBytes_;
            rows_ = ph;
            return;
        }
    }

    std::uint32_t w_, h_;
    int bits_;
    bool interlaced_;
    int pass_ = 0;
    std::uint64_t rowBytes_ = 0, left_ = 0, rows_ = 0;
};

// The two bytes before the deflate data, checked as stb_image checks them.
std::string ZlibHeaderProblem(unsigned char cmf, unsigned char flags) {
    // Both bytes as one big-endian number must be a multiple of 31: 0x78 0x9C is 30876 = 31 * 996.
    if ((cmf * 256u + flags) % 31 != 0) return "corrupt (bad zlib header)";
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7) return "corrupt (unknown compression)";
    if (flags & 0x20) return "corrupt (a preset dictionary)";
    return {};
}

}  // namespace

std::string PngDataProblem(const std::vector<unsigned char>& b) {
    // stb_image's limit on either side.
    constexpr std::uint32_t kMaxSide = 1u << 24;
    // `at` points to a chunk's length field throughout: four bytes of length, four of tag, the
    // body, four of checksum.
    std::size_t at = 8;
    // The size test has to come first, as the reads after it rely on it.
    if (b.size() < at + 8 + 13 || !IsTag(b, at + 4, "IHDR") || Be32(b, at) != 13)
        return "corrupt (the header chunk must come first)";
    const std::uint32_t w = Be32(b, at + 8), h = Be32(b, at + 12);
    const int depth = b[at + 16], colourType = b[at + 17];
    if (w == 0 || h == 0) return "corrupt (zero-sized picture)";
    if (w > kMaxSide || h > kMaxSide) return "too large";
    if (Channels(colourType) == 0) return "corrupt (unknown colour type)";
    if (!DepthAllowed(colourType, depth)) return "corrupt (bit depth not allowed for its colour)";
    if (b[at + 18] != 0 || b[at + 19] != 0) return "corrupt (unknown compression or filter)";
    if (b[at + 20] > 1) return "corrupt (unknown interlace)";
    RowWalk rows(w, h, Channels(colourType) * depth, b[at + 20] == 1);

    // The zlib header is read here and the deflate data inflated raw: the chunks' checksums
    // already cover the bytes, so the stream's own Adler-32 (a tenth of the time) is left
    // unchecked, as stb_image leaves it.
    z_stream z{};
    // Negative window bits make zlib expect raw deflate data. Up to inflateEnd, problems leave the
    // loops by `problem` or break and not by return, so the inflater is released.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "cannot be decoded: no inflater";
    std::size_t headerLeft = 2;
    unsigned char zlibHeader[2] = {};
    std::array<unsigned char, 16384> window{};
    bool palette = false, ended = false, sawData = false, headerRead = false;
    std::string problem;
    at += 8 + 13 + 4;
    while (problem.empty() && at + 12 <= b.size()) {
        const std::uint32_t length = Be32(b, at);
        const std::size_t body = at + 8;
        if (IsTag(b, at + 4, "IEND")) break;
        if (IsTag(b, at + 4, "IHDR")) {
            problem = "corrupt (a second header chunk)";
        } else if (IsTag(b, at + 4, "PLTE")) {
            palette = true;
        } else if (IsTag(b, at + 4, "IDAT")) {
            sawData = true;
            if (colourType == 3 && !palette) {
                problem = "corrupt (no palette before the image data)";
                break;
            }
            z.next_in = const_cast<unsigned char*>(b.data() + body);
            z.avail_in = length;
            // The two header bytes may be split over several IDAT chunks, so they are collected
            // across them; headerLeft 2 fills index 0, headerLeft 1 fills index 1.
            for (; headerLeft > 0 && z.avail_in > 0; --headerLeft, --z.avail_in)
                zlibHeader[2 - headerLeft] = *z.next_in++;
            if (headerLeft == 0 && !headerRead) {
                headerRead = true;
                problem = ZlibHeaderProblem(zlibHeader[0], zlibHeader[1]);
                if (!problem.empty()) break;
            }
            // The inflater keeps its state between chunks, so all IDAT bodies form one stream.
            // What follows the stream's end, such as the Adler-32, stays unread.
            while (headerRead && !ended && z.avail_in > 0) {
                z.next_out = window.data();
                z.avail_out = static_cast<uInt>(window.size());
                const int r = inflate(&z, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible; the next chunk may bring
                // more input.
                if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                    problem = std::string("corrupt image data") +
                              (z.msg ? std::string(" (") + z.msg + ")" : "");
                    break;
                }
                if (!rows.Take(window.data(), window.size() - z.avail_out)) {
                    problem = "corrupt (a row's filter is unknown)";
                    break;
                }
                ended = r == Z_STREAM_END;
                if (r == Z_BUF_ERROR) break;
            }
        } else if ((b[at + 4] & 0x20) == 0) {
            // A chunk a decoder may not skip and that stb_image does not know.
            problem = "not supported (an unknown critical chunk)";
        }
        at = body + length + 4;
    }
    // Drain what the inflater still holds once all its input is in.
    while (problem.empty() && headerRead && !ended) {
        z.next_out = window.data();
        z.avail_out = static_cast<uInt>(window.size());
        // No new input is given here. Z_STREAM_END is the good end; another result than Z_OK stops
        // the loop with `ended` still false, reported below as truncated.
        const int r = inflate(&z, Z_SYNC_FLUSH);
        if (!rows.Take(window.data(), window.size() - z.avail_out))
            problem = "corrupt (a row's filter is unknown)";
        ended = r == Z_STREAM_END;
        if (r != Z_OK) break;
    }
    inflateEnd(&z);
    if (!problem.empty()) return problem;
    if (!sawData) return "corrupt (no image data)";
    // Tested before the rows, because a stream that was cut off usually lacks rows as well.
    if (!ended) return "truncated (the image data stops short)";
    if (!rows.Done()) return "truncated (rows are missing)";
    return {};
}

}  // namespace engine
