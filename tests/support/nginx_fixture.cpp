#include "support/nginx_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// A port the system had free a moment ago.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

NginxFixture::NginxFixture(std::filesystem::path root) : root_(std::move(root)) {}

NginxFixture::~NginxFixture() {
    Stop();
}

std::string NginxFixture::Binary() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

bool NginxFixture::Start() {
    const std::string binary = Binary();
    if (binary.empty() || pid_ > 0) return pid_ > 0;
    const std::filesystem::path dir = dir_.Root();
    std::filesystem::create_directories(dir / "logs");
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreePort();
        std::ofstream conf(dir / "nginx.conf", std::ios::trunc);
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             // Run as root, a worker would drop to a user that cannot read the test's folders.
             << (::geteuid() == 0 ? "user root;\n" : "") << "pid " << (dir / "nginx.pid").string()
             << ";\nerror_log " << (dir / "logs/error.log").string()
             << " warn;\nevents { worker_connections 64; }\nhttp {\n"
             << "  log_format ranges '$request_method $uri range=$http_range status=$status "
                "bytes=$body_bytes_sent';\n"
             << "  access_log " << (dir / "logs/access.log").string() << " ranges;\n"
             << "  client_body_temp_path " << (dir / "body").string() << ";\n"
             << "  proxy_temp_path " << (dir / "proxy").string() << ";\n"
             << "  fastcgi_temp_path " << (dir / "fastcgi").string() << ";\n"
             << "  uwsgi_temp_path " << (dir / "uwsgi").string() << ";\n"
             << "  scgi_temp_path " << (dir / "scgi").string() << ";\n"
             << "  types { application/zip zip; }\n  default_type application/octet-stream;\n"
             << "  sendfile on;\n"
             << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root_.string()
             << ";\n  }\n}\n";
        conf.close();
        const std::string prefix = dir.string() + "/";
        const std::string confPath = (dir / "nginx.conf").string();
        const std::string errorLog = (dir / "logs/error.log").string();
        std::vector<std::string> args = {binary, "-p", prefix, "-c", confPath, "-e", errorLog};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;  // it ended: most likely the port was taken meanwhile
                break;
            }
            if (Answers(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ > 0) break;
    }
    std::ifstream log(dir / "logs/error.log");
    std::cerr << "nginx did not start:\n" << log.rdbuf() << "\n";
    Stop();
    return false;
}

void NginxFixture::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string NginxFixture::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::filesystem::path NginxFixture::AccessLog() const {
    return dir_.Root() / "logs/access.log";
}

}  // namespace testing_support
