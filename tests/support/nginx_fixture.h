#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

// Debian's nginx serving `root` on a loopback port, with its own configuration, logs and
// temporary folders in a folder of its own (removed at the end): real ETags, ranges and
// If-Range. The access log has one line per request: "<method> <uri> range=<Range header>
// status=<code> bytes=<body bytes sent>".
class NginxFixture {
  public:
    explicit NginxFixture(std::filesystem::path root);
    ~NginxFixture();
    NginxFixture(const NginxFixture&) = delete;
    NginxFixture& operator=(const NginxFixture&) = delete;

    // The nginx binary, "" when it is not installed (a test then skips with the reason).
    static std::string Binary();

    // Starts it and waits until it answers; false (with the error log printed) when it did
    // not come up.
    bool Start();
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;
    std::filesystem::path AccessLog() const;

  private:
    std::filesystem::path root_;
    TempDir dir_{"nginx"};
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace testing_support
