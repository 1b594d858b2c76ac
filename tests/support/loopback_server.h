#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform_test {

// A TCP server on 127.0.0.1 (port chosen by the system) that runs `handler` on its own
// thread for every connection it accepts. Handlers should return when Stopping() is true.
class LoopbackServer {
  public:
    using Handler = std::function<void(LoopbackServer& server, int fd)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/file.bin") const;
    bool Stopping() const { return stopping_.load(); }
    int Connections() const { return connections_.load(); }

    // Helpers for handlers.
    // Reads up to the end of the request head (into `head` when given); false when the peer
    // went away.
    bool ReadRequestHead(int fd, std::string* head = nullptr);
    bool SendAll(int fd, const std::string& data);
    // Sleeps up to `ms`, waking early when the server stops. False when it stops.
    bool Pause(int ms);
    // Waits until the server stops or the peer closes.
    void WaitForCloseOrStop(int fd);

    static std::string Response(int status, const std::string& reason, const std::string& body);

    // A port on 127.0.0.1 with nothing listening on it.
    static int ClosedPort();

  private:
    void AcceptLoop();

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    Handler handler_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace platform_test
