// Signatures made by Debian's minisign with a fresh key pair, checked by the app's verifier.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/web/minisign.h"
#include "support/minisign_tool.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MinisignTool;

// Read in binary so the bytes reach the verifier exactly as they were signed. A file that can't be
// opened gives an empty string, not an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a signature file, changed and put back together.
std::string EditLine(const std::string& text, std::size_t line,
                     const std::function<void(std::string&)>& edit) {
    // Lines are kept without their newline. "a\nb\n" gives {"a", "b"}: after "b" the position
    // equals the size, so no empty third line is added.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // On a last line with no newline `end` is npos, so the count is huge; substr cuts it down
        // to what is left.
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // Lines count from 0. at() throws when the text has too few lines, so a case can't pass by
    // having edited nothing.
    edit(lines.at(line));
    std::string out;
    // Every line gets a newline back, so an edit that changes nothing gives back the same text as
    // long as that text ended in one.
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Flips one bit of the decoded bytes at `index` of a base64 line (re-encoding by hand would
// need a second implementation; a changed character changes the bytes just the same).
void FlipBase64Char(std::string& line, std::size_t index) {
    char& c = line.at(index);
    // The result differs from what was there ('K' becomes 'A', 'A' becomes 'B') and stays in the
    // base64 alphabet, so decoding still works and a later check has to catch the change.
    c = c == 'A' ? 'B' : 'A';
}

// Holds two key pairs: `tool` signs, while `other` only supplies a second public key that never
// signed anything.
class MinisignTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping, or a failed ASSERT below, leaves SetUp and keeps the test body from running,
        // so the tests may use both tools and both keys without checking them.
        if (!MinisignTool::Installed()) GTEST_SKIP() << "minisign is not installed";
        tool = std::make_unique<MinisignTool>(temp.Root() / "keys");
        other = std::make_unique<MinisignTool>(temp.Root() / "other");
        ASSERT_TRUE(tool->Ready() && other->Ready());
        std::string problem;
        ASSERT_TRUE(platform::ParseMinisignPublicKey(tool->PublicKeyText(), key, problem))
            << problem;
        ASSERT_TRUE(platform::ParseMinisignPublicKey(other->PublicKeyText(), otherKey, problem))
            << problem;
    }
    // The message signed, and its signature file's text.
    std::pair<std::string, std::string> Signed(bool legacy) {
        // The two signature kinds use different file names, so a legacy signature never sits
        // beside the prehashed one's message.
        const fs::path file = temp.Root() / (legacy ? "legacy.json" : "hashed.json");
        // The unnamed stream closes at the end of this statement, so the whole message is on disk
        // before the tool reads it.
        std::ofstream(file) << message;
        // An EXPECT, because ASSERT macros return nothing and can't be used in a function that
        // returns a value.
        EXPECT_TRUE(tool->Sign(file, legacy, "timestamp:1 file:catalogue.json"));
        return {ReadText(file), ReadText(file.string() + ".minisig")};
    }

    // Declared before the tools, so it is destroyed after them and their key folders outlast them.
    testing_support::TempDir temp{"minisign"};
    std::unique_ptr<MinisignTool> tool, other;
    platform::MinisignPublicKey key, otherKey;
    const std::string message = R"({"Addons": [{"Key": "a"}]})";
};

// One change to a correctly signed pair and the complaint it must bring. Each change breaks a
// single thing, so the complaint shows which check caught it.
struct Case {
    const char* name;
    bool legacy;
    // Changes the message and the signature file before the check; empty problem = accepted.
    std::function<void(std::string& message, std::string& signature)> change;
    const char* problem;  // a part of the expected problem, "" when it must verify
};

TEST_F(MinisignTest, SignaturesAreCheckedByAlgorithmKeyBodyAndTrustedComment) {
    const std::vector<Case> cases = {
        {"good prehashed", false, [](std::string&, std::string&) {}, ""},
        {"good legacy", true, [](std::string&, std::string&) {}, ""},
        {"flipped byte in the body", false, [](std::string& m, std::string&) { m[3] ^= 1; },
         "does not match the file"},
        {"flipped byte in the legacy body", true, [](std::string& m, std::string&) { m[3] ^= 1; },
         "does not match the file"},
        {"flipped byte in the signature", false,
         [](std::string&, std::string& s) {
             // Four characters carry three bytes, so character 40 begins at byte 30. That is past
             // the algorithm and key id (bytes 0 to 9), so the key is still found and only the
             // signature is wrong.
             s = EditLine(s, 1, [](std::string& l) { FlipBase64Char(l, 40); });
         },
         "does not match the file"},
        {"changed trusted comment", false,
         [](std::string&, std::string& s) { s = EditLine(s, 2, [](std::string& l) { l += "x"; }); },
         "trusted comment's signature does not match"},
        {"flipped byte in the comment's signature", false,
         [](std::string&, std::string& s) {
             s = EditLine(s, 3, [](std::string& l) { FlipBase64Char(l, 10); });
         },
         "trusted comment's signature does not match"},
        {"wrong key id", false,
         [](std::string&, std::string& s) {
             // Characters 3..12 of the line carry the key id.
             s = EditLine(s, 1, [](std::string& l) { FlipBase64Char(l, 5); });
         },
         "is not trusted"},
        {"truncated file", false, [](std::string&, std::string& s) { s.resize(s.size() / 2); },
         "malformed"},
        {"truncated signature line", false,
         [](std::string&, std::string& s) {
             // 74 bytes take 100 characters. Cutting 8 leaves 92, still whole groups of four,
             // which decode to 69 bytes; so the length check answers, not the base64 one.
             s = EditLine(s, 1, [](std::string& l) { l.resize(l.size() - 8); });
         },
         "bytes, not 74"},
        {"bad base64", false,
         [](std::string&, std::string& s) {
             s = EditLine(s, 1, [](std::string& l) { l[20] = '*'; });
         },
         "not base64"},
        {"bad base64 in the comment's signature", false,
         [](std::string&, std::string& s) {
             s = EditLine(s, 3, [](std::string& l) { l[4] = '!'; });
         },
         "not base64"},
        {"unknown algorithm", false,
         [](std::string&, std::string& s) {
             // 'R' carries the top of the 'E'; 'Q' turns it into an 'A'.
             s = EditLine(s, 1, [](std::string& l) { l[0] = 'Q'; });
         },
         "unknown signature algorithm"},
        {"empty", false, [](std::string&, std::string& s) { s.clear(); }, "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed anew for each case, so one case's edits never reach the next.
        auto [m, s] = Signed(c.legacy);
        c.change(m, s);
        // The signing key comes second in the list, so the good cases pass only if the verifier
        // looks past the first key.
        const std::string problem = platform::MinisignSignatureProblem(m, s, {otherKey, key});
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            // Only a part is compared, so the rest of the wording may change; the full text is
            // printed on failure.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST_F(MinisignTest, OnlyTrustedKeysAreAccepted) {
    const auto [m, s] = Signed(false);
    // The signature itself is good here. It is refused for its key alone, and the message has to
    // name that key's id.
    const std::string problem = platform::MinisignSignatureProblem(m, s, {otherKey});
    EXPECT_NE(problem.find("signed with key " + key.KeyIdText()), std::string::npos) << problem;
    // An empty list of trusted keys must refuse the file, not mean that any key will do.
    EXPECT_NE(platform::MinisignSignatureProblem(m, s, {}), "");
}

TEST_F(MinisignTest, PublicKeysReadFromTheFileOrTheKeyLineAlone) {
    const std::string file = tool->PublicKeyText();
    // The id minisign prints in its comment is the one read from the key.
    EXPECT_NE(file.find("minisign public key " + key.KeyIdText() + "\n"), std::string::npos)
        << file;
    // All after the first newline: the key line, still with its own line end.
    const std::string line = file.substr(file.find('\n') + 1);
    struct KeyCase {
        const char* name;
        std::string text;
        const char* problem;
    };
    // A whole key is 42 bytes, or 56 characters. The 41 characters of "truncated" are no multiple
    // of four, so they fail as base64; the 16 of "short key" decode well but give only 12 bytes,
    // so they fail on length.
    const std::vector<KeyCase> cases = {
        {"file", file, ""},
        {"line alone", line, ""},
        {"line with CRLF", line.substr(0, line.find('\n')) + "\r\n", ""},
        {"two key lines", line + line, "not a public key"},
        {"empty", "", "not a public key"},
        {"bad base64", "RW*" + line.substr(3), "not base64"},
        {"truncated", line.substr(0, 41), "not base64"},
        {"short key", "RWQAAAAAAAAAAAAA", "bytes, not 42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh key for each case, so an earlier success can't make a later comparison pass.
        platform::MinisignPublicKey parsed;
        std::string problem;
        const bool ok = platform::ParseMinisignPublicKey(c.text, parsed, problem);
        if (*c.problem == '\0') {
            EXPECT_TRUE(ok) << problem;
            EXPECT_EQ(parsed, key);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

// The published digests of the empty string and of "abc", in lowercase hex. Empty input is hashed
// like any other and is no error.
TEST(Sha256Hex, MatchesKnownDigests) {
    EXPECT_EQ(platform::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(platform::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace

// Written as minisign writes it: the 8 bytes as one little-endian number, no leading zeros
// (one key in sixteen has a zero top digit).
TEST(MinisignKeyId, ReadsAsMinisignPrintsIt) {
    struct IdCase {
        std::array<std::uint8_t, 8> bytes;
        const char* text;
    };
    // The bytes are read from last to first: the second case gives 0F28C04E1BF4567F, printed
    // without its leading 0. All zeros must still print one digit, not an empty text.
    const std::vector<IdCase> cases = {
        {{0xD3, 0x2C, 0xE9, 0x8F, 0x17, 0xCA, 0xF9, 0x68}, "68F9CA178FE92CD3"},
        {{0x7F, 0x56, 0xF4, 0x1B, 0x4E, 0xC0, 0x28, 0x0F}, "F28C04E1BF4567F"},
        {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "1"},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "0"},
    };
    for (const auto& c : cases) {
        platform::MinisignPublicKey key;
        std::copy(c.bytes.begin(), c.bytes.end(), key.keyId.begin());
        EXPECT_EQ(key.KeyIdText(), c.text);
    }
}
