/*
 * Builds small PNG files byte by byte, some well formed and some broken in one chosen way, and
 * expects the in-memory check and the SDL decoder to give the same verdict on each. A Picture
 * holds the header fields and the damage to apply; its rows are generated from those fields, then
 * deflated, cut into chunks and framed. The fields must therefore be final before the rows are
 * made.
 */
#include "engine/png_data_check.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/image_codec.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts only the body, while the CRC covers tag and body. That is why `from` is taken
// after the length has been written.
void Chunk(Bytes& out, const char* tag, const Bytes& body) {
    Put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<std::uint32_t>(
                   crc32(0, out.data() + from, static_cast<uInt>(out.size() - from))));
}

Bytes Deflate(const Bytes& raw) {
    // `size` goes in as the worst-case capacity and comes back as the length really used, so the
    // buffer is trimmed to it afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

struct Picture {
    std::uint32_t w = 4, h = 3;
    int depth = 8, colourType = 6, interlace = 0;
    bool palette = false;
    // Filtered rows as a decoder inflates them (filter byte, then the row's bytes).
    Bytes raw;
    // Applied to the compressed data, e.g. to cut it short.
    std::size_t keepCompressed = ~std::size_t{0};
    // An upper limit, not an exact count, and it must not be zero because Encode divides by it.
    int idatChunks = 1;
    // Makes the zlib header's compression method an unknown one.
    bool badZlibHeader = false;
};

// The rows of `p` with filter `filter` and made-up pixels, pass by pass when interlaced.
Bytes Rows(const Picture& p, int channels, unsigned char filter = 0, int dropRows = 0) {
    const int bits = channels * p.depth;
    Bytes raw;
    auto addRows = [&](std::uint32_t pw, std::uint32_t ph) {
        // An empty pass contributes nothing, not even filter bytes. A 1 x 1 interlaced picture has
        // pixels in the first pass only.
        if (pw == 0 || ph == 0) return;
        for (std::uint32_t y = 0; y < ph; ++y) {
            raw.push_back(filter);
            // Rows are padded to whole bytes: 9 pixels of 2 bits are 18 bits, so 3 bytes.
            for (std::uint32_t i = 0; i < (pw * bits + 7) / 8; ++i)
                raw.push_back(static_cast<unsigned char>(i * 7 + y));
        }
    };
    if (p.interlace) {
        // Start offsets and steps of the seven Adam7 passes. The sizes below round up, so 13
        // columns in the first pass give (13 + 7) / 8 = 2. Comparing with the offset first keeps
        // the unsigned subtraction from wrapping.
        const std::uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
        const std::uint32_t dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
        for (int k = 0; k < 7; ++k)
            addRows(p.w > x0[k] ? (p.w - x0[k] + dx[k] - 1) / dx[k] : 0,
                    p.h > y0[k] ? (p.h - y0[k] + dy[k] - 1) / dy[k] : 0);
    } else {
        addRows(p.w, p.h);
    }
    // Size of a full-width row with its filter byte. It also fits the interlaced case, as the last
    // pass takes every column, so dropping one row removes exactly that pass's final row.
    const std::size_t rowBytes = 1 + (p.w * bits + 7) / 8;
    raw.resize(raw.size() - static_cast<std::size_t>(dropRows) * rowBytes);
    return raw;
}

Bytes Encode(const Picture& p) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, p.w);
    Put32(header, p.h);
    header.push_back(static_cast<unsigned char>(p.depth));
    header.push_back(static_cast<unsigned char>(p.colourType));
    header.insert(header.end(), {0, 0, static_cast<unsigned char>(p.interlace)});
    Chunk(out, "IHDR", header);
    if (p.palette) Chunk(out, "PLTE", Bytes(3 * 16, 0x80));
    Bytes data = Deflate(p.raw);
    if (p.keepCompressed < data.size()) data.resize(p.keepCompressed);
    // 0x7900 is 30976, which leaves 7 modulo 31, so the second byte becomes 24 and the pair 31000.
    // The header checksum holds and only the method is wrong.
    if (p.badZlibHeader) {
        data[0] = 0x79;                                                // method 9, window 2^15
        data[1] = static_cast<unsigned char>(31 - (0x79 * 256) % 31);  // still a multiple of 31
    }
    // The data may be split over several chunks; a decoder joins them.
    const std::size_t step = data.size() / static_cast<std::size_t>(p.idatChunks) + 1;
    // The added 1 keeps the step above zero when there are fewer bytes than chunks asked for.
    // Rounding can give fewer chunks: 10 bytes in 5 chunks means a step of 3 and 4 chunks.
    for (std::size_t at = 0; at < data.size(); at += step)
        Chunk(out, "IDAT",
              Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + step))));
    Chunk(out, "IEND", {});
    return out;
}

struct PngCase {
    const char* name;
    Picture picture;
    bool decodes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a dump
// of the object's bytes.
void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the picture by value, so one base picture can serve several cases.
Picture With(Picture p, int channels, unsigned char filter = 0, int dropRows = 0) {
    p.raw = Rows(p, channels, filter, dropRows);
    return p;
}

std::vector<PngCase> Cases() {
    Picture rgba;
    Picture grey{.w = 13, .h = 11, .depth = 8, .colourType = 0, .interlace = 1};
    Picture tiny{.w = 1, .h = 1, .depth = 8, .colourType = 0, .interlace = 1};
    Picture rgb16{.w = 5, .h = 2, .depth = 16, .colourType = 2};
    Picture indexed{.w = 9, .h = 4, .depth = 2, .colourType = 3, .palette = true};
    Picture noPalette = indexed;
    noPalette.palette = false;
    Picture badDepth = rgba;
    // PNG allows colour type 6 only with 8 or 16 bits per channel.
    badDepth.depth = 4;
    Picture cut = With(Picture{.w = 64, .h = 64}, 4);
    // The first row alone holds 256 different pixel bytes, so the compressed stream is far longer
    // than 40 bytes and the cut falls inside it.
    cut.keepCompressed = 40;
    Picture split = With(Picture{.w = 40, .h = 30, .idatChunks = 5}, 4);
    Picture badHeader = With(rgba, 4);
    badHeader.badZlibHeader = true;
    // One byte a chunk: the zlib header itself split between two.
    Picture headerSplit = With(Picture{.w = 2, .h = 1, .idatChunks = 40}, 4);
    // ARowMissing inflates to 34 bytes where 3 rows of 17 need 51. Filter 7 lies outside PNG's
    // range of 0 to 4.
    return {
        {"Rgba", With(rgba, 4), true},
        {"InterlacedGrey", With(grey, 1), true},
        {"InterlacedOnePixel", With(tiny, 1), true},
        {"Rgb16Bit", With(rgb16, 3), true},
        {"IndexedTwoBit", With(indexed, 1), true},
        {"DataSplitOverChunks", split, true},
        {"ZlibHeaderSplitOverChunks", headerSplit, true},
        {"UnknownCompressionMethod", badHeader, false},
        {"ARowMissing", With(rgba, 4, 0, 1), false},
        {"AnInterlacedRowMissing", With(grey, 1, 0, 1), false},
        {"AnUnknownFilter", With(rgba, 4, 7), false},
        {"CompressedDataCutShort", cut, false},
        {"IndexedWithoutPalette", With(noPalette, 1), false},
        {"DepthNotAllowedForColour", With(badDepth, 4), false},
        {"NoRows", Picture{}, false},
    };
}

class PngDataCheck : public ::testing::TestWithParam<PngCase> {};

// The check is to refuse what the app's decoder refuses and pass what it shows.
TEST_P(PngDataCheck, AgreesWithTheDecoder) {
    const Bytes bytes = Encode(GetParam().picture);
    testing_support::TempDir dir("png-check");
    const std::string path = dir / "picture.png";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the decoder opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string decoder = engine::sdl::ImageDecodeProblem(path);
    const std::string check = engine::PngDataProblem(bytes);
    // Each side is compared with the expected verdict, not with the other, so two matching wrong
    // answers still fail. An empty string counts as no problem.
    EXPECT_EQ(decoder.empty(), GetParam().decodes) << "decoder: " << decoder;
    EXPECT_EQ(check.empty(), GetParam().decodes) << "check: " << check;
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, PngDataCheck, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
