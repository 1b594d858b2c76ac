#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

// Debian's nginx serving `root` on a loopback port of its own, as a static site: real ETags,
// Last-Modified, 304 answers, ranges and If-Range. Its configuration, logs and temporary files lie
// in a temporary folder of the fixture's own; the port is one the system handed out as free, so two
// runs at once never share one. Stopped when the fixture goes.
class NginxFixture {
  public:
    explicit NginxFixture(std::filesystem::path root);
    ~NginxFixture();
    NginxFixture(const NginxFixture&) = delete;
    NginxFixture& operator=(const NginxFixture&) = delete;

    // Whether nginx is installed; the tests skip without it.
    static bool Installed();
    // Starts the server and waits until it answers; false (with the reason in Problem()) when
    // it does not.
    bool Start();
    void Stop();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    // One line per request, "<method> <path> <status> range=<Range header or -> bytes=<body
    // bytes sent>".
    std::filesystem::path AccessLog() const;
    const std::string& Problem() const { return problem_; }

  private:
    bool StartOnce();

    std::filesystem::path root_;
    TempDir dir_{"nginx"};
    int port_ = 0;
    pid_t pid_ = -1;
    std::string problem_;
};

}  // namespace testing_support
