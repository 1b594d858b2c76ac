#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/web/request_base.h"

namespace platform::detail {

// A file on this machine, streamed at disk speed: the kernel's file-to-file copy where the
// two files allow it, else through memory.
class LocalFileRequest : public RequestBase {
  public:
    LocalFileRequest(std::string location, std::string path, std::size_t chunk);
    ~LocalFileRequest() override;

  private:
    void Run() override;
    // `size` bytes from `from` when given, else the whole file from its start.
    void Copy(int src, std::uint64_t size, std::optional<std::uint64_t> from);
    // copy_file_range does not say which side failed.
    std::string WriteOrReadFailure(int err) const;

    std::string path_;
    std::size_t chunk_;
};

}  // namespace platform::detail
