#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

// A zip archive made in memory for the package reader's tests, with the places a test
// patches to make it hostile.
struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = false;
};

struct BuiltZip {
    std::string bytes;
    std::size_t directoryOffset = 0;
    std::vector<std::size_t> centralRecords;  // offset of each entry's central record
    // Little-endian patches at an absolute offset.
    void Put16(std::size_t at, unsigned value);
    void Put32(std::size_t at, unsigned long value);
};

BuiltZip BuildZip(const std::vector<ZipEntry>& entries);

// Offsets inside a central record.
inline constexpr std::size_t kCentralCrc = 16;
inline constexpr std::size_t kCentralPackedSize = 20;
inline constexpr std::size_t kCentralSize = 24;

}  // namespace testing_support
