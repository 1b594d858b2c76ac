#pragma once

#include <cstddef>
#include <string>

#include "engine/errors.h"

namespace engine {

// How much each kind of file may hold; anything larger is refused before it is read whole.
inline constexpr std::size_t kMaxAuthoredFileBytes = 16u << 20;  // templates, strings, data
inline constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;
inline constexpr std::size_t kMaxConsentFileBytes = 64u << 10;
inline constexpr std::size_t kMaxAdDataFileBytes = 4u << 20;  // ad behaviour, inventories
inline constexpr std::size_t kMaxScenarioFileBytes = 4u << 20;
inline constexpr std::size_t kMaxScriptFileBytes = 4u << 20;

// A file that could not be read as a regular file. `what()` is "<path>: <Problem()>", the
// path cut to a readable length.
class FileReadError : public IoError {
  public:
    enum class Reason { Missing, NotRegular, TooLarge, Unreadable };
    FileReadError(Reason reason, const std::string& path, std::string problem);
    const char* TypeName() const noexcept override { return "FileReadError"; }
    Reason GetReason() const { return reason_; }
    // Without the path: "is a FIFO, not a regular file".
    const std::string& Problem() const { return problem_; }

  private:
    Reason reason_;
    std::string problem_;
};

// "is larger than 16 MiB": the words for a file over its limit.
std::string TooLargeProblem(std::size_t maxBytes);

// The whole content of the regular file at `path`, at most `maxBytes` of it. Never blocks
// on what is not a regular file (a FIFO, a device, a socket, a folder): the file is opened
// without waiting, checked, and refused. FileReadError on any problem.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine
