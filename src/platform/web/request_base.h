#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/web/web_request.h"

namespace platform::detail {

// State shared by both kinds of request: the worker thread writes it, the owner polls it.
class RequestBase : public WebRequest {
  public:
    explicit RequestBase(std::string location) : location_(std::move(location)) {}
    ~RequestBase() override { Shutdown(); }

    const std::string& Location() const override { return location_; }
    void SetFileSink(const std::string& path, bool removeFileOnAbort) override;
    void Send() override;
    void SetOnEnded(std::function<void()> onEnded) override;
    void SetRequestHeader(const std::string& name, const std::string& value) override;
    void SetMaxBodyBytes(std::int64_t maxBytes) override;
    std::string ResponseHeader(const std::string& name) const override;
    WebRequestState State() const override { return state_.load(std::memory_order_acquire); }
    float DownloadProgress() const override { return progress_.load(std::memory_order_relaxed); }
    std::string Error() const override;
    std::int64_t ResponseCode() const override { return code_.load(std::memory_order_relaxed); }
    void Abort() override;

  protected:
    // Stops and joins the worker. The most derived destructor calls it first, while the
    // members the worker uses are still alive.
    void Shutdown();

    // The transfer, on the worker thread; ends with one of the Finish calls.
    virtual void Run() = 0;
    virtual void WakeUp() {}

    bool AbortRequested() const { return abort_.load(std::memory_order_relaxed); }
    void SetProgress(float value) { progress_.store(value, std::memory_order_relaxed); }

    void Finish(WebRequestState state, std::int64_t code, std::string error);
    void FinishAborted();

    int SinkFd() const { return sinkFd_; }
    const std::string& SinkPath() const { return sinkPath_; }

    // The text for a failed write into the sink.
    std::string WriteFailure(int err) const;
    // The text for a body above the limit.
    std::string TooLargeFailure() const;

    const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const {
        return requestHeaders_;
    }
    std::int64_t MaxBodyBytes() const { return maxBodyBytes_; }
    // On the worker, before Finish: the final response's headers (names in lower case).
    void SetResponseHeaders(std::vector<std::pair<std::string, std::string>> headers);

  private:
    void CloseSink();

    std::string location_;
    int sinkFd_ = -1;
    std::string sinkPath_;
    bool removeOnAbort_ = false;
    bool sent_ = false;
    std::thread worker_;
    std::atomic<bool> abort_{false};
    std::atomic<WebRequestState> state_{WebRequestState::InProgress};
    std::atomic<float> progress_{0.0f};
    std::atomic<std::int64_t> code_{0};
    mutable std::mutex mutex_;
    std::string error_;
    std::function<void()> onEnded_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::int64_t maxBodyBytes_ = 0;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
};

}  // namespace platform::detail
