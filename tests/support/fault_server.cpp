/*
 * Serves one file over loopback HTTP and spoils the answer in the way a test has chosen. Serve
 * handles one request per connection: it reads the head, copies the shared state under the mutex,
 * settles the status and range, then sends head and body as the fault demands. Tests may call Set
 * and Replace while connections are open; an answer that has already taken its copy keeps the old
 * values.
 */
#include "support/fault_server.h"

#include <algorithm>
#include <cctype>

namespace testing_support {

namespace {

// The value of header `name` in a request head, "" when absent.
std::string Header(const std::string& head, const std::string& name) {
    // The search runs on a lowercased copy, but the value is cut from the original, where the
    // offsets are the same. The leading line break ties the name to the start of a line, so
    // "Range" does not match inside "If-Range".
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string wanted = "\r\n" + name + ":";
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find(wanted);
    if (at == std::string::npos) return {};
    std::size_t start = at + wanted.size();
    const std::size_t end = head.find("\r\n", start);
    while (start < end && head[start] == ' ') ++start;
    return head.substr(start, end - start);
}

// `extra` must consist of whole header lines, each with its own line break, because the closing
// lines follow it directly.
std::string Head(int status, const char* reason, std::size_t length, const std::string& etag,
                 const std::string& extra = "") {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!etag.empty()) head += "ETag: " + etag + "\r\n";
    head += extra;
    head += "Connection: close\r\n\r\n";
    return head;
}

}  // namespace

// server_ is the last member, so the state that Serve uses exists before the first connection can
// arrive.
FaultServer::FaultServer(std::string body, std::string etag)
    : body_(std::move(body)),
      etag_(std::move(etag)),
      server_([this](platform_test::LoopbackServer& server, int fd) { Serve(server, fd); }) {}

// Members go in reverse order: server_ first joins its threads, while the mutex and strings they
// use still exist.
FaultServer::~FaultServer() = default;

void FaultServer::Set(Fault fault, std::size_t cutAt) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    cutAt_ = cutAt;
}

void FaultServer::Replace(std::string body, std::string etag) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    etag_ = std::move(etag);
}

std::vector<std::string> FaultServer::Ranges() const {
    std::lock_guard lock(mutex_);
    return ranges_;
}

void FaultServer::Serve(platform_test::LoopbackServer& server, int fd) {
    std::string request;
    if (!server.ReadRequestHead(fd, &request)) return;
    const std::string range = Header(request, "Range");
    const std::string ifRange = Header(request, "If-Range");
    std::string body;
    std::string etag;
    Fault fault;
    std::size_t cutAt;
    {
        // Only the copying happens under the lock. Sending can block, and a stalled answer would
        // otherwise hold up Set and Ranges.
        std::lock_guard lock(mutex_);
        // Recorded before the fault is applied, so requests answered with 500 or 416 are listed
        // too.
        ranges_.push_back(range);
        body = body_;
        etag = etag_;
        fault = fault_;
        cutAt = std::min(cutAt_, body_.size());
    }
    if (fault == Fault::ServerError) {
        server.SendAll(
            fd, platform_test::LoopbackServer::Response(500, "Internal Server Error", "broken"));
        return;
    }
    // "bytes=<from>-": a part from `from`, when the ETag still matches.
    std::size_t from = 0;
    bool partial = false;
    // An If-Range that names another ETag leads to a full 200 answer, except under
    // PartWithOtherETag, which skips that comparison.
    if (range.rfind("bytes=", 0) == 0 && fault != Fault::IgnoreRange &&
        (ifRange.empty() || ifRange == etag || fault == Fault::PartWithOtherETag)) {
        // The number ends at the dash: "bytes=400-" gives 400.
        from = std::stoul(range.substr(6));
        // A start equal to the size is refused as well, since no byte is left to send.
        if (from >= body.size()) {
            server.SendAll(fd,
                           Head(416, "Range Not Satisfiable", 0, etag,
                                "Content-Range: bytes */" + std::to_string(body.size()) + "\r\n"));
            return;
        }
        partial = true;
    }
    const std::string sendEtag = fault == Fault::PartWithOtherETag ? "\"other\"" : etag;
    const std::string part = body.substr(from);
    std::string head;
    // For 400 of 1000 bytes this announces a length of 600 and "bytes 400-999/1000".
    if (partial) {
        head =
            Head(206, "Partial Content", part.size(), sendEtag,
                 "Content-Range: bytes " + std::to_string(from) + "-" +
                     std::to_string(body.size() - 1) + "/" + std::to_string(body.size()) + "\r\n");
    } else {
        head = Head(200, "OK", fault == Fault::ShortLength ? cutAt : body.size(), sendEtag);
    }
    switch (fault) {
        case Fault::CutAt:
        case Fault::Stall: {
            // Cut the first answer only at `cutAt` of the whole file.
            const std::size_t upTo = cutAt > from ? cutAt - from : 0;
            // With cutAt 600, a request from 0 gets 600 bytes and one from 400 gets 200; from 600
            // on, only the head is sent.
            server.SendAll(fd, head + part.substr(0, upTo));
            if (fault == Fault::Stall) server.WaitForCloseOrStop(fd);
            return;
        }
        case Fault::ShortLength:
            server.SendAll(fd, head + part.substr(0, cutAt));
            return;
        case Fault::WrongBody: {
            std::string changed = part;
            // Flipping one bit keeps the length right, so only a check of the content can notice
            // it.
            if (!changed.empty()) changed[changed.size() / 2] ^= 0x01;
            server.SendAll(fd, head + changed);
            return;
        }
        // IgnoreRange and PartWithOtherETag also end here; they have already shaped the head and
        // the part.
        default:
            server.SendAll(fd, head + part);
    }
}

}  // namespace testing_support
