/*
 * Assembles a zip archive in a string: each entry's local header and data, then the central
 * directory, then the end record. BuildZip gathers the directory separately while it writes the
 * entries, since its offset is known only once all their data is down. The offsets it returns let
 * a test overwrite header fields through Put16 and Put32, which leave the length unchanged.
 */
#include "support/zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace testing_support {

namespace {

// Low byte first, as zip stores its numbers; bits above the sixteenth are dropped.
void Append16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void Append32(std::string& out, unsigned long v) {
    Append16(out, static_cast<unsigned>(v & 0xffff));
    Append16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}

std::string RawDeflate(const std::string& data) {
    z_stream z{};
    // Negative window bits give a bare deflate stream without the zlib header and checksum, which
    // is the form a zip entry holds.
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound covers the worst case, so a single Z_FINISH call can complete; total_out then
    // trims the excess.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

// Both bytes must already exist, as indexing does not grow the string.
void BuiltZip::Put16(std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

void BuiltZip::Put32(std::size_t at, unsigned long value) {
    Put16(at, static_cast<unsigned>(value & 0xffff));
    Put16(at + 2, static_cast<unsigned>((value >> 16) & 0xffff));
}

BuiltZip BuildZip(const std::vector<ZipEntry>& entries) {
    BuiltZip zip;
    std::string central;
    for (const auto& e : entries) {
        const std::string packed = e.deflate ? RawDeflate(e.data) : e.data;
        // The checksum covers the unpacked data, even for a deflated entry.
        const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()),
                                        static_cast<uInt>(e.data.size()));
        const std::size_t local = zip.bytes.size();
        const unsigned method = e.deflate ? 8 : 0;
        std::string& out = zip.bytes;
        Append32(out, 0x04034b50);
        Append16(out, 20);
        Append16(out, 0);
        Append16(out, method);
        Append32(out, 0);  // time and date
        Append32(out, crc);
        Append32(out, packed.size());
        Append32(out, e.data.size());
        Append16(out, static_cast<unsigned>(e.name.size()));
        Append16(out, 0);
        out += e.name;
        out += packed;

        zip.centralRecords.push_back(central.size());
        Append32(central, 0x02014b50);
        Append16(central, 20);
        Append16(central, 20);
        Append16(central, 0);
        Append16(central, method);
        Append32(central, 0);
        Append32(central, crc);
        Append32(central, packed.size());
        Append32(central, e.data.size());
        Append16(central, static_cast<unsigned>(e.name.size()));
        Append16(central, 0);
        Append16(central, 0);
        Append16(central, 0);
        Append16(central, 0);
        Append32(central, 0);
        Append32(central, local);
        central += e.name;
    }
    zip.directoryOffset = zip.bytes.size();
    // Until here the offsets count from the directory's start. Stored entries "a" holding "hi" and
    // "b" holding nothing take 33 and 31 bytes, so their records at 0 and 47 move to 64 and 111.
    for (auto& record : zip.centralRecords) record += zip.directoryOffset;
    zip.bytes += central;
    Append32(zip.bytes, 0x06054b50);
    Append16(zip.bytes, 0);
    Append16(zip.bytes, 0);
    Append16(zip.bytes, static_cast<unsigned>(entries.size()));
    Append16(zip.bytes, static_cast<unsigned>(entries.size()));
    Append32(zip.bytes, central.size());
    Append32(zip.bytes, zip.directoryOffset);
    Append16(zip.bytes, 0);
    return zip;
}

}  // namespace testing_support
