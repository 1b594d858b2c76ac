#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace testing_support {

// An HTTP server on loopback for what a good server never does. It serves one file with an
// ETag, honours Range and If-Range as a real server would, and misbehaves as told.
class FaultServer {
  public:
    enum class Fault {
        None,
        CutAt,              // sends the head, then the first `cutAt` bytes, then closes
        Stall,              // sends the head and `cutAt` bytes, then nothing until it stops
        ShortLength,        // announces and sends `cutAt` bytes only: a complete, short answer
        WrongBody,          // the whole length, one byte changed
        ServerError,        // 500
        IgnoreRange,        // answers 200 with the whole file to a range request
        PartWithOtherETag,  // answers a range with 206 from the asked byte, but another ETag
    };

    FaultServer(std::string body, std::string etag);
    ~FaultServer();

    // For the requests from now on.
    void Set(Fault fault, std::size_t cutAt = 0);
    // Serves another file under another ETag from now on.
    void Replace(std::string body, std::string etag);

    std::string Url() const { return server_.Url("/addons/file.zip"); }
    // The Range header of every request so far ("" when none), in order.
    std::vector<std::string> Ranges() const;

  private:
    void Serve(platform_test::LoopbackServer& server, int fd);

    mutable std::mutex mutex_;
    std::string body_;
    std::string etag_;
    Fault fault_ = Fault::None;
    std::size_t cutAt_ = 0;
    std::vector<std::string> ranges_;
    platform_test::LoopbackServer server_;
};

}  // namespace testing_support
