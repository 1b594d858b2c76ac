// Our SHA-256 against the published test vectors and against coreutils' sha256sum, with the
// processor's instructions and without, fed whole and in odd pieces.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using platform::Sha256;

// Hashes data in steps of piece bytes, the last one cut to what remains: 130 bytes in pieces of 64
// go in as 64, 64 and 2. The piece must not be zero, or the loop would not advance. Empty data
// makes no Update call at all.
std::string Digest(const std::string& data, std::size_t piece) {
    Sha256 hash;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        hash.Update(data.data() + at, std::min(piece, data.size() - at));
    }
    return hash.HexDigest();
}

// Runs each test body once per implementation; the parameter is true for the processor's
// instructions. The choice is a static switch shared by all hashes, so it is set before and put
// back after each test.
class Sha256Test : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam() && !Sha256::HardwareAvailable()) {
            GTEST_SKIP() << "this processor has no SHA instructions";
        }
        Sha256::UseHardware(GetParam());
    }
    void TearDown() override { Sha256::UseHardware(true); }
};

TEST_P(Sha256Test, PublishedVectorsInAnyPieces) {
    const struct {
        std::string data;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // 63, 64 and 65 fall just below, on and just above the 64-byte block. Size plus one feeds
        // everything in one call and stays above zero for the empty text.
        for (std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                  std::size_t{4096}, c.data.size() + 1}) {
            EXPECT_EQ(Digest(c.data, piece), c.digest)
                << c.data.size() << " bytes in pieces of " << piece;
        }
    }
}

TEST_P(Sha256Test, AgreesWithSha256sumOnRandomLengths) {
    testing_support::TempDir dir("sha256");
    std::mt19937 rng(7);
    // Lengths around the padding's edges, and one of many blocks.
    for (std::size_t size : {55u, 56u, 63u, 64u, 119u, 120u, 128u, 1000u, 70001u}) {
        std::string data(size, '\0');
        for (auto& c : data) c = static_cast<char>(rng());
        dir.Write("data.bin", data);
        std::string command = "sha256sum ";
        command += dir / "data.bin";
        const auto result = testing_support::RunCommand(command);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // The tool prints 64 hex digits before the file name. Pieces of 97 bytes keep the block
        // boundaries inside the updates.
        EXPECT_EQ(Digest(data, 97), result.output.substr(0, 64)) << size << " bytes";
    }
}

TEST_P(Sha256Test, FinishLeavesTheStateForMore) {
    Sha256 hash;
    hash.Update("ab", 2);
    EXPECT_EQ(hash.Length(), 2u);
    (void)hash.HexDigest();
    // Taking the digest in between must not pad or close the running state, or this byte would not
    // complete "abc".
    hash.Update("c", 1);
    EXPECT_EQ(hash.HexDigest(), Digest("abc", 3));
    hash.Reset();
    EXPECT_EQ(hash.HexDigest(), Digest("", 1));
}

INSTANTIATE_TEST_SUITE_P(Rounds, Sha256Test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Hardware" : "Portable"; });

TEST(Sha256Hex, OnlySixtyFourLowercaseHexDigits) {
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {std::string(64, 'a'), true},
        {std::string(32, '0').append(32, 'f'), true},
        {std::string(63, 'a'), false},
        {std::string(65, 'a'), false},
        {std::string(64, 'A'), false},
        {std::string(63, 'a').append(1, 'g'), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsSha256Hex(c.text), c.ok) << c.text;
}

}  // namespace
