/*
 * Runs the installed minisign through shell commands to make a key pair and sign files with it.
 * The constructor must have made the keys before Sign can work, which Ready() tells. Input comes
 * from /dev/null, so a prompt cannot wait for a person.
 */
#include "support/minisign_tool.h"

#include <unistd.h>

#include <fstream>

#include "support/run_command.h"

namespace testing_support {

namespace {

constexpr const char* kMinisign = "/usr/bin/minisign";

// Single quotes keep the shell from reading anything inside. A quote in the text closes them, adds
// an escaped quote and reopens them: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool MinisignTool::Installed() {
    return ::access(kMinisign, X_OK) == 0;
}

MinisignTool::MinisignTool(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    std::string command = kMinisign;
    command.append(" -G -W -p ").append(Quoted(PublicKeyFile().string()));
    command.append(" -s ").append(Quoted((dir_ / "key.sec").string())).append(" </dev/null");
    const auto r = RunCommand(command);
    ready_ = r.exitCode == 0 && std::filesystem::exists(PublicKeyFile());
}

// Empty when the file cannot be opened.
std::string MinisignTool::PublicKeyText() const {
    std::ifstream in(PublicKeyFile());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool MinisignTool::Sign(const std::filesystem::path& file, bool legacy,
                        const std::string& trustedComment) const {
    std::string command = kMinisign;
    command.append(legacy ? " -S -l -s " : " -S -s ").append(Quoted((dir_ / "key.sec").string()));
    command.append(" -m ").append(Quoted(file.string()));
    command.append(" -t ").append(Quoted(trustedComment)).append(" </dev/null");
    const auto r = RunCommand(command);
    return r.exitCode == 0;
}

}  // namespace testing_support
