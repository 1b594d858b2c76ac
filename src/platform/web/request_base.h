#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sha256_pipe.h"
#include "platform/web/web_request.h"

namespace platform::detail {

// State shared by both kinds of request: the worker thread writes it, the owner polls it.
class RequestBase : public WebRequest {
  public:
    explicit RequestBase(std::string location) : location_(std::move(location)) {}
    ~RequestBase() override;

    const std::string& Location() const override { return location_; }
    void SetFileSink(const std::string& path, bool removeFileOnAbort) override;
    void SetResumingFileSink(const std::string& path) override;
    void SetSinkHash(std::shared_ptr<Sha256> hash) override;
    std::string ResponseHeader(const std::string& name) const override;
    std::uint64_t BodyOffset() const override { return bodyOffset_.load(); }
    std::uint64_t BytesInFile() const override { return inFile_.load(std::memory_order_relaxed); }
    std::uint64_t BytesExpected() const override {
        return expected_.load(std::memory_order_relaxed);
    }
    void Send() override;
    void SetOnEnded(std::function<void()> onEnded) override;
    void SetRequestHeader(const std::string& name, const std::string& value) override;
    void SetMaxBodyBytes(std::int64_t maxBytes) override;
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

    // The resume the sink was set up for: offset 0 when none.
    std::uint64_t ResumeOffset() const { return resumeOffset_; }
    const std::string& IfRange() const { return ifRange_; }
    // Before the body's first byte: continue after the resume offset (feeding what the file
    // holds to the hash), or start from zero (truncating it and resetting the hash). False
    // with errno when the file could not be made ready.
    bool StartBody(bool continueAtOffset);
    // Stores the answer's ETag beside a resumable sink ("" removes it).
    void RecordResumeTag(const std::string& etag);
    // Writes into the sink and the hash; "" or the failure text.
    std::string WriteBody(const char* data, std::size_t size);
    bool HasSinkHash() const { return static_cast<bool>(hash_); }
    // For bytes that reached the sink without WriteBody.
    void CountBytesInFile(std::uint64_t n) { inFile_.fetch_add(n, std::memory_order_relaxed); }
    // The whole file's size, once known.
    void SetBytesExpected(std::uint64_t total) {
        expected_.store(total, std::memory_order_relaxed);
    }
    // The last response's headers, "name: value" lines as received; a new response clears
    // them.
    void AddHeaderLine(const std::string& line);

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
    std::uint64_t resumeOffset_ = 0;
    std::string ifRange_;
    std::string tagPath_;
    std::shared_ptr<Sha256> hash_;
    std::unique_ptr<Sha256Pipe> pipe_;  // feeds hash_ beside the transfer
    std::atomic<std::uint64_t> bodyOffset_{0};
    std::atomic<std::uint64_t> inFile_{0};
    std::atomic<std::uint64_t> expected_{0};
    std::vector<std::pair<std::string, std::string>> headers_;  // under mutex_
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::int64_t maxBodyBytes_ = 0;
};

}  // namespace platform::detail
