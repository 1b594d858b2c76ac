/*
 * Reads minisign public keys and checks signature files against a list of trusted keys, with
 * libsodium doing the cryptography. Both parsers split the text into lines, decode the base64 ones
 * and test the exact byte count before they index into the bytes. Problems in the input come back
 * as text; only a libsodium that cannot start throws. The functions keep no state of their own,
 * and each public entry that needs libsodium starts it first.
 */
#include "platform/web/minisign.h"

#include <sodium.h>

#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;
// The fixed offsets and the sizes 42, 74 and 64 in the messages below rest on these two lengths.
static_assert(crypto_sign_PUBLICKEYBYTES == 32 && kSignatureBytes == 64);

void EnsureSodium() {
    // Safe to call from several threads; later calls return at once.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

// The text's lines without their line ends; a final line break adds no empty line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Also accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
    // Four characters give three bytes, and the extra 3 cover a rest: a 56-character key line gets
    // 45 bytes of room and fills 42.
    out.assign(text.size() / 4 * 3 + 3, 0);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first character it cannot use and still reports
    // success, so the end must be compared to reject trailing text.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return false;
    }
    out.resize(length);
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

std::string MinisignPublicKey::KeyIdText() const {
    // minisign prints the id as a little-endian number without leading zeros, so the id in
    // a log line is the one its key file's comment shows.
    std::string out;
    char digits[3];
    // The index is tested before it is lowered, so the loop runs from the last byte down to 0
    // without an unsigned wrap.
    for (std::size_t i = keyId.size(); i-- > 0;) {
        std::snprintf(digits, sizeof digits, "%02X", keyId[i]);
        out += digits;
    }
    const std::size_t first = out.find_first_not_of('0');
    // An id of zeros only would strip to nothing, so it prints as "0"; "00AB" at the front prints
    // as "AB".
    return first == std::string::npos ? "0" : out.substr(first);
}

// The key is written only after the last check, so a failed parse leaves the caller's value as it
// was. On success the problem text is not touched.
bool ParseMinisignPublicKey(std::string_view text, MinisignPublicKey& key, std::string& problem) {
    EnsureSodium();
    std::vector<std::string_view> lines = Lines(text);
    if (!lines.empty() && StartsWith(lines[0], kUntrusted)) lines.erase(lines.begin());
    if (lines.size() != 1) {
        problem = "not a public key (one key line, after an optional untrusted comment)";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!DecodeBase64(lines[0], bytes)) {
        problem = "the key line is not base64";
        return false;
    }
    // Two algorithm letters, 8 bytes of key id and 32 bytes of key: 42.
    if (bytes.size() != 2 + key.keyId.size() + key.key.size()) {
        problem = "the key has " + std::to_string(bytes.size()) + " bytes, not 42";
        return false;
    }
    if (bytes[0] != 'E' || bytes[1] != 'd') {
        problem = "not an Ed25519 key";
        return false;
    }
    std::copy(bytes.begin() + 2, bytes.begin() + 10, key.keyId.begin());
    std::copy(bytes.begin() + 10, bytes.end(), key.key.begin());
    return true;
}

std::string MinisignSignatureProblem(std::string_view message, std::string_view signatureText,
                                     const std::vector<MinisignPublicKey>& trusted) {
    EnsureSodium();
    const std::vector<std::string_view> lines = Lines(signatureText);
    // The count must be exact; a fifth line, even an empty one, makes the file malformed.
    if (lines.size() != 4 || !StartsWith(lines[0], kUntrusted) || !StartsWith(lines[2], kTrusted)) {
        return "the signature file is malformed (four lines: untrusted comment, signature, "
               "trusted comment, its signature)";
    }
    std::vector<std::uint8_t> signature;
    if (!DecodeBase64(lines[1], signature)) return "the signature line is not base64";
    if (signature.size() != 2 + 8 + kSignatureBytes) {
        return "the signature has " + std::to_string(signature.size()) + " bytes, not 74";
    }
    std::vector<std::uint8_t> globalSignature;
    if (!DecodeBase64(lines[3], globalSignature))
        return "the trusted comment's signature is not base64";
    if (globalSignature.size() != kSignatureBytes) {
        return "the trusted comment's signature has " + std::to_string(globalSignature.size()) +
               " bytes, not 64";
    }
    // "ED" marks a signature over the hash of the message, "Ed" one over the message itself. The
    // letters choose which bytes are verified below.
    const bool prehashed = signature[0] == 'E' && signature[1] == 'D';
    if (!prehashed && !(signature[0] == 'E' && signature[1] == 'd')) {
        return "unknown signature algorithm";
    }
    // Holds only the key id from the signature, to compare and to print it; its key part stays
    // zero and is never used to verify.
    MinisignPublicKey id;
    std::copy(signature.begin() + 2, signature.begin() + 10, id.keyId.begin());
    const MinisignPublicKey* key = nullptr;
    for (const auto& k : trusted) {
        // There is no early exit, so of two trusted keys with the same id the last one is used.
        if (k.keyId == id.keyId) key = &k;
    }
    if (!key) return "signed with key " + id.KeyIdText() + ", which is not trusted";

    // Skips the 2 algorithm letters and the 8 bytes of key id; the size check above guarantees 64
    // bytes from here.
    const std::uint8_t* sig = signature.data() + 10;
    int verified = 0;
    if (prehashed) {
        // The longest output, 64 bytes, is the BLAKE2b-512 that minisign signs; another length
        // would give a different hash and fail every check.
        std::uint8_t hash[crypto_generichash_BYTES_MAX];
        crypto_generichash(hash, sizeof hash,
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           nullptr, 0);
        verified = crypto_sign_verify_detached(sig, hash, sizeof hash, key->key.data());
    } else {
        verified =
            crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()),
                                        message.size(), key->key.data());
    }
    if (verified != 0) return "the signature does not match the file";

    // The trusted comment is signed together with the signature itself.
    const std::string_view comment = lines[2].substr(kTrusted.size());
    // The signed bytes are the 64 of the signature followed by the comment without its prefix, so
    // a 20-character comment gives 84 bytes. This ties the comment to this one signature: it
    // cannot be moved to another file's.
    std::vector<std::uint8_t> global(sig, sig + kSignatureBytes);
    global.insert(global.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(globalSignature.data(), global.data(), global.size(),
                                    key->key.data()) != 0) {
        return "the trusted comment's signature does not match";
    }
    return {};
}

std::string Sha256Hex(std::string_view bytes) {
    EnsureSodium();
    std::uint8_t hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Two digits for each of the 32 bytes plus the terminator that sodium_bin2hex writes: 65
    // characters.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

}  // namespace platform
