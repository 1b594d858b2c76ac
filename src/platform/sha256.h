#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// SHA-256 fed in pieces. Uses the processor's SHA instructions where it has them (several
// times faster, which a large download notices), else plain C++.
class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256() { Reset(); }

    void Reset();
    void Update(const void* data, std::size_t size);
    // The digest of everything fed since the last Reset; the state is left as it was.
    Digest Finish() const;
    // Lowercase hex of Finish().
    std::string HexDigest() const;

    // The bytes fed so far.
    std::uint64_t Length() const { return _length; }

    // Off: always the plain C++ rounds, so tests can compare both.
    static void UseHardware(bool enabled);
    static bool HardwareAvailable();

    static std::string ToHex(const Digest& digest);

  private:
    void Blocks(const std::uint8_t* data, std::size_t count);

    std::array<std::uint32_t, 8> _state{};
    std::array<std::uint8_t, 64> _buffer{};
    std::size_t _buffered = 0;
    std::uint64_t _length = 0;
};

// True when `text` is 64 lowercase hex digits.
bool IsSha256Hex(const std::string& text);

}  // namespace platform
