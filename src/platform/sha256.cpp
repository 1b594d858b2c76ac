/*
 * Computes SHA-256 over data that arrives in pieces. Update gathers bytes until a 64-byte block is
 * full and hands whole blocks to Blocks, which runs either the x86 SHA instructions or plain C++
 * rounds on the same eight state words. Finish pads a copy and writes its state out big-endian, so
 * more data can follow. The choice of rounds rests on a processor check and a switch shared by all
 * objects; an object's own state has no lock, so calls that change it must not overlap.
 */
#include "platform/sha256.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ADDON_SHA256_X86 1
#endif

namespace platform {

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must lie in 1 to 31: at 0 the left shift would be by 32, which is undefined.
inline std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Each byte is widened before its shift, since a uint8_t would become a signed int that << 24 can
// overflow. Bytes 61 62 63 80 give 0x61626380 on any host.
inline std::uint32_t LoadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Reads count * 64 bytes, aligned or not; a count of 0 leaves the state alone. Each block starts
// from the state the one before it left.
void PortableBlocks(std::uint32_t* state, const std::uint8_t* data, std::size_t count) {
    for (; count > 0; --count, data += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(data + 4 * i);
        // Each word needs four earlier ones, w[16] for example w[0], w[1], w[9] and w[14], so they
        // are filled in rising order. Sums wrap modulo 2^32, as the algorithm wants.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
            const std::uint32_t ch = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
            const std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
            const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + maj;
            // Moves the words down by one, last first, so none is overwritten before it is copied.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef ADDON_SHA256_X86
// Four rounds over the message words `msg` with the round constants i..i+3.
#define ADDON_SHA_ROUNDS4(msg, i)                                                                \
    do {                                                                                         \
        __m128i k =                                                                              \
            _mm_add_epi32(msg, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[(i)]))); \
        state1 = _mm_sha256rnds2_epu32(state1, state0, k);                                       \
        state0 = _mm_sha256rnds2_epu32(state0, state1, _mm_shuffle_epi32(k, 0x0E));              \
    } while (0)

// Leaves the state in the same word order as PortableBlocks, so one hash may pass through both.
// The processor must have these instructions, or the call dies on an illegal one; Blocks asks
// kHardwareAvailable first.
__attribute__((target("sha,sse4.1,ssse3"))) void HardwareBlocks(std::uint32_t* state,
                                                                const std::uint8_t* data,
                                                                std::size_t count) {
    // Reverses the bytes of each 32-bit word: the message is big-endian, x86 loads little-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions want the state as ABEF and CDGH.
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));     // DCBA
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));  // HGFE
    tmp = _mm_shuffle_epi32(tmp, 0xB1);                                             // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B);                                       // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);                               // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);                                    // CDGH

    for (; count > 0; --count, data += 64) {
        const __m128i save0 = state0;
        const __m128i save1 = state1;
        __m128i m0 =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), byteSwap);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)),
                                      byteSwap);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)),
                                      byteSwap);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48)),
                                      byteSwap);
        // Each sha256rnds2 does two rounds with the low two words of k, so 0x0E brings the high
        // two down for the second. Two rounds make the old ABEF the new CDGH, hence the swapped
        // arguments; after four the names fit again.
        ADDON_SHA_ROUNDS4(m0, 0);
        ADDON_SHA_ROUNDS4(m1, 4);
        ADDON_SHA_ROUNDS4(m2, 8);
        ADDON_SHA_ROUNDS4(m3, 12);
        // Each next four schedule words come from the sixteen before them; unrolled, the
        // registers just change names.
#pragma GCC unroll 12
        for (int group = 4; group < 16; ++group) {
            // With w[t-16] to w[t-1] in m0 to m3, msg1 gives w[t-16] + s0(w[t-15]), alignr picks
            // w[t-7] to w[t-4], and msg2 adds s1. Group 4 makes words 16 to 19, group 15 words 60
            // to 63.
            __m128i next = _mm_sha256msg1_epu32(m0, m1);
            next = _mm_add_epi32(next, _mm_alignr_epi8(m3, m2, 4));
            next = _mm_sha256msg2_epu32(next, m3);
            m0 = m1;
            m1 = m2;
            m2 = m3;
            m3 = next;
            ADDON_SHA_ROUNDS4(m3, group * 4);
        }
        state0 = _mm_add_epi32(state0, save0);
        state1 = _mm_add_epi32(state1, save1);
    }

    tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}
#undef ADDON_SHA_ROUNDS4
#endif

bool DetectHardware() {
#ifdef ADDON_SHA256_X86
    // Asked of the processor itself: not every compiler's feature check knows "sha".
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const bool sha = (b & (1u << 29)) != 0;
    // HardwareBlocks needs all three: its byte shuffle and alignr are SSSE3, its blend is SSE4.1.
    return sha && ssse3 && sse41;
#else
    return false;
#endif
}

// Set during static initialisation; a hash run before that reads false and takes the portable
// rounds, with the same digest.
const bool kHardwareAvailable = DetectHardware();
std::atomic<bool> useHardware{true};

}  // namespace

void Sha256::UseHardware(bool enabled) {
    // Relaxed is enough: no other data hangs on the flag, and both paths give the same state.
    useHardware.store(enabled, std::memory_order_relaxed);
}

bool Sha256::HardwareAvailable() {
    return kHardwareAvailable;
}

void Sha256::Reset() {
    std::memcpy(_state.data(), kInitial, sizeof kInitial);
    _buffered = 0;
    _length = 0;
}

void Sha256::Blocks(const std::uint8_t* data, std::size_t count) {
#ifdef ADDON_SHA256_X86
    if (kHardwareAvailable && useHardware.load(std::memory_order_relaxed)) {
        HardwareBlocks(_state.data(), data, count);
        return;
    }
#endif
    PortableBlocks(_state.data(), data, count);
}

void Sha256::Update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    _length += size;
    // A begun block is filled first to keep the bytes in order. With 60 buffered and 10 new, 4
    // complete the block and 6 go on below.
    if (_buffered > 0) {
        const std::size_t take = std::min(size, _buffer.size() - _buffered);
        std::memcpy(_buffer.data() + _buffered, bytes, take);
        _buffered += take;
        bytes += take;
        size -= take;
        if (_buffered < _buffer.size()) return;
        Blocks(_buffer.data(), 1);
        _buffered = 0;
    }
    // Whole blocks are hashed from the caller's memory without a copy. Under 64 bytes remain, so
    // between calls the buffer is never full.
    const std::size_t whole = size / 64;
    if (whole > 0) Blocks(bytes, whole);
    bytes += whole * 64;
    size -= whole * 64;
    if (size > 0) {
        std::memcpy(_buffer.data(), bytes, size);
        _buffered = size;
    }
}

Sha256::Digest Sha256::Finish() const {
    Sha256 copy = *this;
    const std::uint64_t bits = _length * 8;
    const std::uint8_t one = 0x80;
    copy.Update(&one, 1);
    const std::uint8_t zero[64] = {};
    // The zeros must end at byte 56 of a block, leaving 8 for the length. After "abc" and 0x80 the
    // buffer holds 4, so 52 zeros follow; with 61 held the length no longer fits, and 59 zeros run
    // on into a second block.
    const std::size_t pad = (copy._buffered <= 56) ? 56 - copy._buffered : 120 - copy._buffered;
    copy.Update(zero, pad);
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    copy.Update(lengthBytes, 8);
    Digest digest{};
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(copy._state[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (std::uint8_t byte : digest) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 15]);
    }
    return text;
}

std::string Sha256::HexDigest() const {
    return ToHex(Finish());
}

// Uppercase is refused, so a text that passes can be compared with ToHex output as it stands.
bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace platform
