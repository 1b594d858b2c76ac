/*
 * Runs a real nginx on a loopback port to serve a folder to tests. Each try of Start picks a port,
 * writes a configuration into the fixture's own directory, spawns nginx and waits until it accepts
 * a connection or exits. A positive pid_ marks a child that still has to be stopped and reaped,
 * which Stop does, also from the destructor. The reason for a failed start is left in problem_.
 */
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
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// A port the kernel hands out as free now; nginx binds it a moment later.
int FreeLoopbackPort() {
    // Gives 0 on failure, which StartOnce reports as having no free port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// A completed connect is enough; no request is sent.
bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Made absolute because nginx would resolve a relative root against its prefix, which is the
// fixture's directory, and not against the test's working directory.
NginxFixture::NginxFixture(fs::path root) : root_(fs::absolute(std::move(root))) {}

NginxFixture::~NginxFixture() {
    Stop();
}

bool NginxFixture::Installed() {
    return ::access(kNginx, X_OK) == 0;
}

bool NginxFixture::Start() {
    // A second call keeps the running server and its port.
    if (pid_ > 0) return true;
    if (!Installed()) {
        problem_ = kNginx;
        problem_.append(" is not installed");
        return false;
    }
    // Another process may take the port between the look and nginx's bind: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Any failure is retried, not just a taken port, and problem_ keeps the reason of the last
        // try. If nginx never answers, five waits of 30 seconds add up to 150.
        if (StartOnce()) return true;
    }
    return false;
}

bool NginxFixture::StartOnce() {
    port_ = FreeLoopbackPort();
    if (port_ == 0) {
        problem_ = "no free loopback port";
        return false;
    }
    const fs::path dir = dir_.Root();
    fs::create_directories(dir / "temp");
    const fs::path conf = dir / "nginx.conf";
    {
        // The inner block closes the stream, so the configuration is completely written before
        // nginx reads it.
        std::ofstream out(conf);
        // Without daemon and master process, nginx stays a single direct child, so pid_ is the
        // process to signal and wait for.
        out << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
            // Run as root, a worker would drop to a user that cannot read the test's folders.
            << (::geteuid() == 0 ? "user root;\n" : "") << "pid " << (dir / "nginx.pid").string()
            << ";\n"
            << "error_log " << (dir / "error.log").string() << " warn;\n"
            << "events { worker_connections 64; }\n"
            << "http {\n"
            << "  types { application/json json; image/png png; image/jpeg jpg; "
               "application/zip zip; text/plain minisig; }\n"
            << "  default_type application/octet-stream;\n"
            << "  log_format brief '$request_method $uri $status range=$http_range "
               "bytes=$body_bytes_sent';\n"
            << "  access_log " << (dir / "access.log").string() << " brief;\n"
            << "  sendfile on;\n";
        // The built-in temp paths may lie where an ordinary user cannot write, so each one is
        // moved into the fixture's directory.
        for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            out << "  " << kind << "_temp_path " << (dir / "temp" / kind).string() << ";\n";
        }
        out << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
            << "    root " << root_.string() << ";\n    etag on;\n  }\n}\n";
    }
    const std::string errorLog = (dir / "error.log").string();
    // With -e, errors from before the configuration is read also land in the log that problem_
    // quotes.
    std::vector<std::string> args = {kNginx,        "-p", dir.string(), "-c",
                                     conf.string(), "-e", errorLog};
    // posix_spawn expects a null-terminated array of mutable pointers. They point into `args`,
    // which must stay unchanged until the call is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, kNginx, nullptr, nullptr, argv.data(), environ) != 0) {
        problem_ = "nginx could not be started";
        return false;
    }
    pid_ = pid;
    // A readiness wait, not a pace: nginx answers once it has bound the port.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Looking for an exit first reports a bad start at once instead of after the full wait.
        // This call also reaps the child, so pid_ is cleared to keep Stop from signalling a number
        // the system may reuse.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "nginx ended at start: ";
            problem_.append(ReadText(errorLog));
            return false;
        }
        if (Answers(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    problem_ = "nginx did not answer on port ";
    problem_.append(std::to_string(port_));
    // Ends the silent child before the next try starts another; problem_ keeps its text.
    Stop();
    return false;
}

void NginxFixture::Stop() {
    // This guard also matters for kill, where 0 or -1 would address a whole group of processes
    // instead of one child.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Cleared only after the blocking wait, so on return the child is gone and Start can launch a
    // new one.
    pid_ = -1;
}

// Ends in a slash, so paths are appended without one. Each start picks its port anew, so ask again
// after a restart.
std::string NginxFixture::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

fs::path NginxFixture::AccessLog() const {
    return dir_.Root() / "access.log";
}

}  // namespace testing_support
