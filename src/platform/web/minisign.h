#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An Ed25519 public key as minisign writes it: a key id and the key.
struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
    // The id as minisign prints it ("B49D6ED8CE138193").
    std::string KeyIdText() const;
    friend bool operator==(const MinisignPublicKey&, const MinisignPublicKey&) = default;
};

// Reads a public key: a key file's text (an "untrusted comment:" line, then the key line) or
// the key line alone. False with the problem in `problem` when it is not one.
bool ParseMinisignPublicKey(std::string_view text, MinisignPublicKey& key, std::string& problem);

// Checks a minisign signature file's text over `message`: its algorithm (Ed25519 over the
// bytes, or over their BLAKE2b-512 hash), its key id among `trusted`, the signature, and the
// signature of the trusted comment. Empty when it holds, else why not, in one line.
std::string MinisignSignatureProblem(std::string_view message, std::string_view signatureText,
                                     const std::vector<MinisignPublicKey>& trusted);

// The SHA-256 of `bytes` in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
