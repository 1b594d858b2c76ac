// The hash fed on its own thread ends as the hash fed directly, however the bytes come.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sha256.h"
#include "platform/sha256_pipe.h"

namespace platform {
namespace {

std::string Bytes(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

constexpr std::size_t kMiB = 1u << 20;

TEST(Sha256Pipe, EndsWithTheDirectHashForAnyWrites) {
    const struct {
        const char* name;
        std::vector<std::size_t> writes;
        std::size_t maxQueued;
        bool drainBetween;  // Drain after every write, as a body's start does
    } cases[] = {
        {"one byte", {1}, 32 * kMiB, false},
        {"small writes across pieces", std::vector<std::size_t>(700, 4093), 32 * kMiB, false},
        {"exactly one piece, then more", {kMiB, kMiB, 1}, 32 * kMiB, false},
        {"a write larger than a piece", {3 * kMiB + 7, 5}, 32 * kMiB, false},
        // The queue holds one piece: a full one must be taken while it is still open.
        {"queue of one piece", {kMiB, kMiB, kMiB / 2, kMiB / 2, 3}, kMiB, false},
        {"small queue, small writes", std::vector<std::size_t>(3000, 1500), kMiB, false},
        {"drained after each write", {10, kMiB + 1, 64 * 1024, 1}, 32 * kMiB, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t total = 0;
        for (auto n : c.writes) total += n;
        const std::string bytes = Bytes(total);
        Sha256 direct;
        direct.Update(bytes.data(), bytes.size());

        auto hash = std::make_shared<Sha256>();
        {
            Sha256Pipe pipe(hash, c.maxQueued);
            std::size_t at = 0;
            for (auto n : c.writes) {
                pipe.Feed(bytes.data() + at, n);
                at += n;
                if (c.drainBetween) {
                    pipe.Drain();
                    EXPECT_EQ(hash->Length(), at);
                }
            }
            pipe.Drain();
            EXPECT_EQ(hash->Length(), total);
            EXPECT_EQ(hash->HexDigest(), direct.HexDigest());
        }
        EXPECT_EQ(hash->HexDigest(), direct.HexDigest());
    }
}

// Bytes fed and not drained are still hashed before the pipe goes.
TEST(Sha256Pipe, EndingHashesWhatIsQueued) {
    const std::string bytes = Bytes(2 * kMiB + 100);
    Sha256 direct;
    direct.Update(bytes.data(), bytes.size());
    auto hash = std::make_shared<Sha256>();
    {
        Sha256Pipe pipe(hash);
        pipe.Feed(bytes.data(), kMiB);
        pipe.Feed(bytes.data() + kMiB, bytes.size() - kMiB);
    }
    EXPECT_EQ(hash->HexDigest(), direct.HexDigest());
}

}  // namespace
}  // namespace platform
