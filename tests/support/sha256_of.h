#pragma once

#include <string>

#include "platform/sha256.h"

namespace testing_support {

// Lowercase hex SHA-256 of `bytes`, as a catalogue entry's Sha256 names it.
inline std::string Sha256Of(const std::string& bytes) {
    platform::Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.HexDigest();
}

}  // namespace testing_support
