#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Sha256;

enum class WebRequestState {
    InProgress,
    Success,
    ConnectionError,
    ProtocolError,
    DataProcessingError
};

const char* WebRequestStateName(WebRequestState state);

// One GET request whose body goes into a file. The transfer runs on its own thread;
// the accessors only read its published state and may be polled from the main thread.
// Destroying the request releases it: a transfer still running is aborted first.
//
// Failures are reported as texts (never thrown once sent):
//   "Cannot resolve destination host", "Cannot connect to destination host",
//   "Failed to receive data", "Received no data in response", "SSL CA certificate error",
//   "Unable to complete SSL connection", "Request timeout", "Request aborted",
//   and for HTTP failures "HTTP/1.1 <code> <reason>" with the code in ResponseCode().
class WebRequest {
  public:
    virtual ~WebRequest() = default;

    virtual const std::string& Location() const = 0;
    // Opens (creates or truncates) the sink file at once; throws the file-system errors
    // when it cannot. With removeFileOnAbort an aborted transfer deletes what it wrote.
    virtual void SetFileSink(const std::string& path, bool removeFileOnAbort) = 0;
    // Set before Send: a header sent with the request ("If-None-Match"). Requests that do not
    // speak HTTP ignore it.
    virtual void SetRequestHeader(const std::string& name, const std::string& value) {
        (void)name;
        (void)value;
    }
    // Set before Send: a body above this many bytes ends the transfer with a
    // DataProcessingError ("The response is larger than N bytes"); 0 is no limit.
    virtual void SetMaxBodyBytes(std::int64_t maxBytes) { (void)maxBytes; }
    // Continues the file at `path`, kept from an earlier cut transfer, with the ETag of its
    // first part stored beside it in ResumeTagPath(path): asks only for the rest (a range
    // request guarded by If-Range with that ETag) and appends a partial answer that continues
    // the file. Any other answer with a body starts the file again from zero; without a
    // stored ETag it starts from zero too. The ETag of the answer is stored as soon as its
    // headers arrive, and the file is kept when the transfer is aborted. A request that
    // cannot ask for a range starts from zero.
    virtual void SetResumingFileSink(const std::string& path) { SetFileSink(path, false); }
    // Every byte written into the sink is fed to `hash` as it is written, on the transfer's
    // thread (read it only once the transfer has ended). A restart from zero resets it.
    virtual void SetSinkHash(std::shared_ptr<Sha256> hash) { (void)hash; }
    // Starts the transfer. Only once per request.
    virtual void Send() = 0;
    // Set before Send: called once when the transfer has ended (State() already shows it), on
    // the transfer's thread, so the owner can wake its loop instead of waiting for the next
    // poll. A request that ends only inside a poll need not call it.
    virtual void SetOnEnded(std::function<void()> onEnded) { (void)onEnded; }
    // InProgress until the transfer has ended (also before Send).
    virtual WebRequestState State() const = 0;
    // 0..1 of the body received so far.
    virtual float DownloadProgress() const = 0;
    // Empty when there is no error.
    virtual std::string Error() const = 0;
    // 0 when no response was received.
    virtual std::int64_t ResponseCode() const = 0;
    // The value of the last response's header `name` (any case), "" when it had none.
    virtual std::string ResponseHeader(const std::string& name) const {
        (void)name;
        return {};
    }
    // Where in the sink file the body began: the resume offset after a partial answer, else 0.
    virtual std::uint64_t BodyOffset() const { return 0; }
    // Bytes in the sink file so far (what it held before included) and the whole file's
    // size once the answer has told it (else 0).
    virtual std::uint64_t BytesInFile() const { return 0; }
    virtual std::uint64_t BytesExpected() const { return 0; }
    // Stops the transfer; it then ends with "Request aborted". No effect once it has ended.
    virtual void Abort() = 0;
};

// Where a resumable sink at `path` keeps the ETag of what it holds.
inline std::string ResumeTagPath(const std::string& path) {
    return path + ".etag";
}

// Creates requests, so tests can put scripted ones in place of real ones.
class WebRequestFactory {
  public:
    virtual ~WebRequestFactory() = default;
    // `location`: a path (absolute, or relative to the packaged asset folder), a file:// URL
    // or an http(s):// URL. Throws engine::ArgumentError for a location it cannot read.
    virtual std::unique_ptr<WebRequest> CreateGet(const std::string& location) = 0;
};

}  // namespace platform
