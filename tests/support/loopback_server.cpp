#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace platform_test {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Returns a bound socket that is not listening yet and belongs to the caller, with its number in
// `port`.
int BoundSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // Port 0 lets the system choose; getsockname then tells which port it was.
    auto addr = Loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = BoundSocket(port_);
    if (::listen(listenFd_, 16) != 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("listen failed");
    }
    // Started last, when the descriptors the loop polls are open.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: the accept thread is joined first so that no worker can be added afterwards,
// then the workers, and the descriptors close when no thread uses them. A handler that ignores the
// stop signal blocks here.
LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    char c = 1;
    [[maybe_unused]] auto n = ::write(wakeFds_[1], &c, 1);
    acceptThread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::AcceptLoop() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listening socket, so a stop wins over a waiting connection.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        std::lock_guard lock(mutex_);
        // Finished workers stay in the list until the destructor joins them.
        workers_.emplace_back([this, fd] {
            handler_(*this, fd);
            ::close(fd);
        });
    }
}

// The five seconds apply to each wait, not to the whole head. A timeout, a stop or a closed peer
// gives false and leaves `out` untouched. Bytes after the blank line that arrive in the same read
// are kept in `out`.
bool LoopbackServer::ReadRequestHead(int fd, std::string* out) {
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, 5000) <= 0 || fds[1].revents) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        head.append(buf, static_cast<size_t>(n));
    }
    if (out) *out = std::move(head);
    return true;
}

bool LoopbackServer::SendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // test process. A call may take only part of the data, hence the loop.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackServer::Pause(int ms) {
    pollfd fd{wakeFds_[0], POLLIN, 0};
    // Zero means the time ran out with the pipe still silent.
    return ::poll(&fd, 1, ms) == 0;
}

void LoopbackServer::WaitForCloseOrStop(int fd) {
    char buf[256];
    while (true) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        // Incoming data is read and dropped; otherwise the socket would stay readable and the loop
        // would spin.
        if (fds[0].revents && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
}

std::string LoopbackServer::Response(int status, const std::string& reason,
                                     const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

int LoopbackServer::ClosedPort() {
    int port = 0;
    int fd = BoundSocket(port);
    ::close(fd);  // bound, never listened: connections are refused
    return port;
}

}  // namespace platform_test
