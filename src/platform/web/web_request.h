#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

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
    // Once ended: a header of the final response (name in any case), empty when absent.
    virtual std::string ResponseHeader(const std::string& name) const {
        (void)name;
        return {};
    }
    // Stops the transfer; it then ends with "Request aborted". No effect once it has ended.
    virtual void Abort() = 0;
};

// Creates requests, so tests can put scripted ones in place of real ones.
class WebRequestFactory {
  public:
    virtual ~WebRequestFactory() = default;
    // `location`: a path (absolute, or relative to the packaged asset folder), a file:// URL
    // or an http(s):// URL. Throws engine::ArgumentError for a location it cannot read.
    virtual std::unique_ptr<WebRequest> CreateGet(const std::string& location) = 0;
};

}  // namespace platform
