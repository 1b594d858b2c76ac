// An application package opened as the asset source. Anything it cannot trust is refused
// with FileReadError; what it opens answers for every entry it lists: read whole, streamed
// to the end and, when stored, as a range inside the file, all the same bytes.
#include <algorithm>
#include <string>

#include "engine/file_read.h"
#include "engine/package_asset_source.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kLimit = 1u << 20;

bool LeavesTheFolder(const std::string& entry) {
    if (entry.empty() || entry.front() == '/') return true;
    std::size_t start = 0;
    while (start <= entry.size()) {
        const std::size_t end = std::min(entry.find('/', start), entry.size());
        if (entry.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string Streamed(engine::AssetReader& reader) {
    std::string out;
    char buffer[512];
    while (std::size_t n = reader.Read(buffer, sizeof buffer)) out.append(buffer, n);
    return out;
}

void CheckEntry(const engine::PackageAssetSource& package, const std::string& file,
                const std::string& bytes, const std::string& entry) {
    if (!package.IsFile(entry)) fuzz::Finding("a listed entry is no file: " + entry);
    std::string whole;
    try {
        whole = package.Read(entry, kLimit);
    } catch (const engine::FileReadError&) {
        return;  // corrupt, too large or unsupported: refused as a file would be
    }
    try {
        auto reader = package.Open(entry);
        if (reader->Size() != whole.size()) fuzz::Finding("the stream's size differs: " + entry);
        if (Streamed(*reader) != whole) fuzz::Finding("the stream differs: " + entry);
    } catch (const engine::FileReadError&) {
        fuzz::Finding("read whole but not streamed: " + entry);
    }
    try {
        const engine::AssetRange range = package.StoredRange(entry);
        if (range.file != file || range.offset > bytes.size() ||
            range.length > bytes.size() - range.offset ||
            bytes.compare(range.offset, range.length, whole) != 0) {
            fuzz::Finding("the stored range is not the entry: " + entry);
        }
    } catch (const engine::AssetNotStoredError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzz::ScratchFolder() + "/app.pkg";
    const std::string bytes = fuzz::Text(data, size);
    fuzz::WriteFile(file, bytes);
    try {
        const engine::PackageAssetSource package(file);
        const auto entries = package.List("");
        if (!std::is_sorted(entries.begin(), entries.end())) fuzz::Finding("unsorted listing");
        for (const auto& entry : entries) {
            if (LeavesTheFolder(entry)) fuzz::Finding("an entry that leaves the folder: " + entry);
            CheckEntry(package, file, bytes, entry);
        }
        for (const auto& child : package.Children("")) {
            if (!package.IsFile(child) && !package.IsFolder(child)) {
                fuzz::Finding("a child that is neither file nor folder: " + child);
            }
        }
    } catch (const engine::FileReadError&) {
        // not a package it can trust
    }
    return 0;
}
