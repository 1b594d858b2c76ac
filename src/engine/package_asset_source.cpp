/*
 * Serves files out of one folder of a ZIP archive without unpacking it. The constructor finds the
 * end record, walks the central directory once and builds a sorted table of entries, with names
 * relative to the folder. Lookups and listings then work on that table alone, while reads go to
 * the shared descriptor at offsets worked out up front. Damage to the archive's structure makes
 * construction throw, whereas a fault in a single entry is recorded and reported when that entry
 * is read. Stored entries can be read in place; compressed ones are inflated whole into memory.
 */
#include "engine/package_asset_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/file_read.h"

namespace engine {

namespace {

using Reason = FileReadError::Reason;

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// These are the fixed parts of the records; names, extra fields and comments of variable length
// follow them.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xffff;

// ZIP numbers are little-endian and unaligned, so they are put together byte by byte: 50 4b gives
// 0x4b50 on any host.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A name that stays inside the archive's folders: relative, "/"-separated, no "..".
bool StaysInside(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound is inclusive so that an empty last segment ends the loop normally. In "a/../b" the
    // segments are "a", ".." and "b", and the second refuses the name; "a..b" is one segment and
    // passes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// The package's descriptor, kept open by the source and by every reader of it.
struct PackageAssetSource::File {
    int fd = -1;
    std::uint64_t size = 0;
    std::string path;
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    // Exactly `n` bytes at `offset`, or false.
    bool ReadAt(std::uint64_t offset, void* into, std::size_t n) const {
        // Subtracting after the first test avoids an overflowing offset + n. With size 100 and
        // offset 90, asking for 20 bytes fails because only 10 are left.
        if (offset > size || n > size - offset) return false;
        auto* out = static_cast<char*>(into);
        while (n > 0) {
            // pread leaves the descriptor's own position alone, so readers sharing it do not
            // disturb one another. It may return fewer bytes than asked, hence the loop.
            const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size taken at opening, so the range can no
            // longer be filled.
            if (got <= 0) return false;
            out += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
};

namespace {

// A stored entry, read straight from the package.
class RangeReader : public AssetReader {
  public:
    RangeReader(std::shared_ptr<const PackageAssetSource::File> file, std::uint64_t offset,
                std::uint64_t length, std::string path)
        : file_(std::move(file)), offset_(offset), length_(length), path_(std::move(path)) {}

    std::uint64_t Size() const override { return length_; }
    std::size_t Read(void* into, std::size_t n) override {
        // Clamps to what is left of the entry, so a read never runs into the next one. position_
        // never passes length_, which keeps the subtraction from wrapping; at the end the result
        // is 0.
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, length_ - position_));
        if (count == 0) return 0;
        if (!file_->ReadAt(offset_ + position_, into, count)) {
            throw FileReadError(Reason::Unreadable, path_, "cannot be read from the package");
        }
        position_ += count;
        return count;
    }
    bool Seek(std::uint64_t offset) override {
        if (offset > length_) return false;
        position_ = offset;
        return true;
    }
    std::uint64_t Tell() const override { return position_; }

  private:
    // Shared ownership keeps the descriptor open for this reader even after the source is
    // destroyed.
    std::shared_ptr<const PackageAssetSource::File> file_;
    std::uint64_t offset_;
    std::uint64_t length_;
    std::uint64_t position_ = 0;
    std::string path_;
};

// A compressed entry, inflated whole.
class MemoryReader : public AssetReader {
  public:
    explicit MemoryReader(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t Read(void* into, std::size_t n) override {
        const std::size_t count = std::min(n, bytes_.size() - position_);
        std::memcpy(into, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }
    bool Seek(std::uint64_t offset) override {
        // Seeking exactly to the end is allowed and makes the next Read return 0. Going past it is
        // refused with the position unchanged, which Read's subtraction depends on.
        if (offset > bytes_.size()) return false;
        position_ = static_cast<std::size_t>(offset);
        return true;
    }
    std::uint64_t Tell() const override { return position_; }

  private:
    std::string bytes_;
    std::size_t position_ = 0;
};

}  // namespace

// root_ is built from packageFile_ because the parameter has already been moved from; the member
// must therefore stay declared before root_. If anything below throws, the local File closes the
// descriptor.
PackageAssetSource::PackageAssetSource(std::string packageFile, std::string folder)
    : packageFile_(std::move(packageFile)), root_(packageFile_ + "/" + folder) {
    // Always throws, so the code after a failed check can rely on the condition it tested.
    auto fail = [this](const std::string& why) {
        throw FileReadError(Reason::Unreadable, packageFile_, "is not a readable package: " + why);
    };
    auto file = std::make_shared<File>();
    file->path = packageFile_;
    // O_NONBLOCK keeps the open from hanging when the path is a FIFO; the fstat below then refuses
    // whatever is not a regular file.
    file->fd = ::open(packageFile_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file->fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            throw FileReadError(Reason::Missing, packageFile_, "no file");
        }
        throw FileReadError(Reason::Unreadable, packageFile_,
                            std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw FileReadError(Reason::NotRegular, packageFile_, "is not a regular file");
    }
    file->size = static_cast<std::uint64_t>(st.st_size);

    // The end record: the last signature whose comment runs exactly to the end of the file.
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(file->size, kEndSize + kMaxComment));
    if (tailSize < kEndSize) fail("too short");
    std::vector<unsigned char> tail(tailSize);
    const std::uint64_t tailStart = file->size - tailSize;
    if (!file->ReadAt(tailStart, tail.data(), tailSize)) fail("cannot read its end");
    std::size_t end = std::string::npos;
    // The index is decremented before the body runs, so the search covers tailSize - 22 down to 0.
    // Without a comment the first position tried is the match.
    for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;) {
        // The signature bytes can also occur inside the comment, so the comment length stored at
        // offset 20 must reach exactly to the end of the file.
        if (U32(&tail[at]) == kEndSignature && at + kEndSize + U16(&tail[at + 20]) == tailSize) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) fail("no end of central directory");
    const unsigned char* e = &tail[end];
    const std::uint64_t endOffset = tailStart + end;
    const std::uint16_t count = U16(e + 10);
    const std::uint32_t directorySize = U32(e + 12);
    const std::uint32_t directoryOffset = U32(e + 16);
    if (U16(e + 4) != 0 || U16(e + 6) != 0 || U16(e + 8) != count) fail("spans several disks");
    // These all-ones values mark fields whose real numbers are in ZIP64 records, which are not
    // read here.
    if (count == 0xffff || directorySize == 0xffffffffu || directoryOffset == 0xffffffffu) {
        fail("a 64-bit archive");
    }
    // The sum is made in 64 bits, since two 32-bit values could wrap and appear to fit.
    if (static_cast<std::uint64_t>(directoryOffset) + directorySize > endOffset) {
        fail("the central directory lies outside the file");
    }
    std::vector<unsigned char> directory(directorySize);
    if (!file->ReadAt(directoryOffset, directory.data(), directorySize)) {
        fail("cannot read the central directory");
    }

    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::size_t at = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        // at never exceeds directorySize because each record's full size is checked before it is
        // added, so the subtraction cannot wrap.
        if (directorySize - at < kCentralSize || U32(&directory[at]) != kCentralSignature) {
            fail("the central directory is cut short");
        }
        const unsigned char* c = &directory[at];
        const std::size_t nameLength = U16(c + 28);
        const std::size_t recordSize = kCentralSize + nameLength + U16(c + 30) + U16(c + 32);
        if (directorySize - at < recordSize) fail("the central directory is cut short");
        std::string name(reinterpret_cast<const char*>(c + kCentralSize), nameLength);
        at += recordSize;
        // Checked before the folder filter, so one bad name anywhere refuses the whole package. It
        // also rules out empty names, which name.back() below needs.
        if (!StaysInside(name)) fail("the entry '" + Shortened(name) + "' leaves its folder");
        if (name.back() == '/') continue;  // a folder's own record
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // With folder "assets", the record "assets/img/a.png" is kept under the key "img/a.png".
        name.erase(0, prefix.size());

        Entry entry;
        entry.encrypted = (U16(c + 8) & 1u) != 0;
        entry.method = U16(c + 10);
        entry.crc = U32(c + 16);
        entry.packedSize = U32(c + 20);
        entry.size = U32(c + 24);
        const std::uint64_t local = U32(c + 42);
        unsigned char header[kLocalSize];
        // The entries' data must come before the central directory, so directoryOffset is the
        // upper limit here and below. A bad entry is only marked, leaving the others usable.
        if (local + kLocalSize > directoryOffset || !file->ReadAt(local, header, kLocalSize) ||
            U32(header) != kLocalSignature) {
            entry.broken = "its local header is missing";
        } else {
            // The local header has its own name and extra lengths, which may differ from the
            // central record's, so the data start must come from it. Header at 1000, name 10 and
            // extra 4 give 1000 + 30 + 10 + 4 = 1044.
            entry.dataOffset = local + kLocalSize + U16(header + 26) + U16(header + 28);
            // The first test has to come first: it keeps the subtraction in the second from
            // wrapping.
            if (entry.dataOffset > directoryOffset ||
                entry.packedSize > directoryOffset - entry.dataOffset) {
                entry.broken = "its data lies outside the archive";
            } else if (entry.method == 0 && entry.packedSize != entry.size) {
                entry.broken = "its stored size does not match";
            }
        }
        if (!entries_.emplace(name, std::move(entry)).second) {
            fail("the entry '" + Shortened(prefix + name) + "' appears twice");
        }
    }
    // Set last, once the whole directory has been accepted.
    file_ = std::move(file);
}

PackageAssetSource::~PackageAssetSource() = default;

std::string PackageAssetSource::PathOf(const std::string& entry) const {
    return entry.empty() ? root_ : root_ + "/" + entry;
}

bool PackageAssetSource::IsFile(const std::string& entry) const {
    return entries_.count(entry) != 0;
}

bool PackageAssetSource::IsFolder(const std::string& entry) const {
    if (entry.empty()) return true;
    const std::string prefix = entry + "/";
    // Names are sorted, so the first key not below "img/" tells whether anything lies under that
    // folder. Folders exist only through their files: an empty folder's own record was skipped,
    // and only the root counts as a folder regardless.
    auto it = entries_.lower_bound(prefix);
    return it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

const PackageAssetSource::Entry& PackageAssetSource::Find(const std::string& entry) const {
    if (auto it = entries_.find(entry); it != entries_.end()) return it->second;
    if (IsFolder(entry)) {
        throw FileReadError(Reason::NotRegular, PathOf(entry), "is a folder, not a regular file");
    }
    throw FileReadError(Reason::Missing, PathOf(entry), "no file");
}

// Must run before dataOffset is used: an entry whose local header was missing never had it worked
// out. Methods 0 (stored) and 8 (deflate) are the ones accepted.
void PackageAssetSource::RequireReadable(const std::string& entry, const Entry& e) const {
    const auto unreadable = [&](const std::string& why) {
        throw FileReadError(Reason::Unreadable, PathOf(entry), "cannot be read: " + why);
    };
    if (!e.broken.empty()) unreadable(e.broken);
    if (e.encrypted) unreadable("it is encrypted");
    if (e.method != 0 && e.method != 8) {
        unreadable("compression method " + std::to_string(e.method) + " is not supported");
    }
}

std::string PackageAssetSource::ReadStored(const std::string& entry, const Entry& e) const {
    std::string out(static_cast<std::size_t>(e.size), '\0');
    if (!file_->ReadAt(e.dataOffset, out.data(), out.size())) {
        throw FileReadError(Reason::Unreadable, PathOf(entry), "cannot be read from the package");
    }
    return out;
}

std::string PackageAssetSource::Inflate(const std::string& entry, const Entry& e) const {
    const auto corrupt = [&] {
        throw FileReadError(Reason::Unreadable, PathOf(entry), "cannot be read: it is corrupt");
    };
    std::string packed(static_cast<std::size_t>(e.packedSize), '\0');
    if (!file_->ReadAt(e.dataOffset, packed.data(), packed.size())) corrupt();
    // One spare byte: inflating into it shows the entry holds more than it says.
    std::string out(static_cast<std::size_t>(e.size) + 1, '\0');
    z_stream z{};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or checksum, which
    // is why Read compares the CRC itself.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) corrupt();
    z.next_in = reinterpret_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // All input and all output space are present, so a single Z_FINISH call must reach the end of
    // the stream; any other status means damage or a wrong size.
    const int status = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced != e.size) corrupt();
    out.resize(static_cast<std::size_t>(e.size));
    return out;
}

std::string PackageAssetSource::Read(const std::string& entry, std::size_t maxBytes) const {
    const Entry& e = Find(entry);
    // The stated size is tested before anything is allocated, so an oversized entry is reported as
    // too large even when it is also broken or encrypted.
    if (e.size > maxBytes) {
        throw FileReadError(Reason::TooLarge, PathOf(entry), TooLargeProblem(maxBytes));
    }
    RequireReadable(entry, e);
    std::string out = e.method == 0 ? ReadStored(entry, e) : Inflate(entry, e);
    const auto crc =
        crc32(0L, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
    // The CRC is of the uncompressed bytes, so the same comparison serves stored and inflated
    // entries.
    if (crc != e.crc) {
        throw FileReadError(Reason::Unreadable, PathOf(entry), "cannot be read: it is corrupt");
    }
    return out;
}

std::unique_ptr<AssetReader> PackageAssetSource::Open(const std::string& entry) const {
    const Entry& e = Find(entry);
    RequireReadable(entry, e);
    // A stored entry is opened without loading it, and its bytes are fetched as they are asked
    // for. A compressed one goes through Read, with its size limit and CRC comparison, before the
    // reader exists.
    if (e.method == 0) {
        return std::make_unique<RangeReader>(file_, e.dataOffset, e.size, PathOf(entry));
    }
    return std::make_unique<MemoryReader>(Read(entry, kMaxInflatedEntryBytes));
}

std::vector<std::string> PackageAssetSource::List(const std::string& folder) const {
    std::vector<std::string> out;
    const std::string prefix = folder.empty() ? "" : folder + "/";
    // Keys sharing a prefix are neighbours in the sorted table, so the walk stops at the first one
    // without it. Files in subfolders are included, and an unknown folder gives an empty list
    // rather than an error.
    for (auto it = entries_.lower_bound(prefix);
         it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        out.push_back(it->first.substr(prefix.size()));
    }
    return out;
}

std::vector<std::string> PackageAssetSource::Children(const std::string& folder) const {
    std::vector<std::string> out;
    for (const auto& file : List(folder)) {
        std::string name = file.substr(0, file.find('/'));
        // Files under one subfolder come out of List next to each other, so comparing with the
        // last name is enough: "a.png", "ui/b.png" and "ui/c.png" give "a.png" and "ui".
        if (out.empty() || out.back() != name) out.push_back(std::move(name));
    }
    return out;
}

AssetRange PackageAssetSource::StoredRange(const std::string& entry) const {
    const Entry& e = Find(entry);
    RequireReadable(entry, e);
    // The range points at raw bytes of the package file, which equal the entry's content only when
    // it is stored. RequireReadable has already refused an entry whose range leaves the archive.
    if (e.method != 0) {
        throw AssetNotStoredError(Shortened(PathOf(entry)) +
                                  ": is compressed in the package; it must be stored to be copied");
    }
    return AssetRange{packageFile_, e.dataOffset, e.size};
}

}  // namespace engine
