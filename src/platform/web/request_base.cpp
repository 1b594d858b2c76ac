#include "platform/web/request_base.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/errors.h"
#include "platform/files/file_errors.h"
#include "platform/web/web_reason_texts.h"

namespace platform::detail {

void RequestBase::SetFileSink(const std::string& path, bool removeFileOnAbort) {
    if (sent_) throw engine::ArgumentError("The file sink must be set before Send");
    if (path.empty()) throw engine::ArgumentError("Empty path for the file sink");
    CloseSink();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(errno, "Cannot create the file", path);
    sinkFd_ = fd;
    sinkPath_ = path;
    removeOnAbort_ = removeFileOnAbort;
}

void RequestBase::Send() {
    if (sent_) throw engine::ArgumentError("The request was already sent");
    sent_ = true;
    if (abort_) {
        FinishAborted();
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

void RequestBase::SetOnEnded(std::function<void()> onEnded) {
    if (sent_) throw engine::ArgumentError("The end handler must be set before Send");
    onEnded_ = std::move(onEnded);
}

void RequestBase::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) throw engine::ArgumentError("Request headers must be set before Send");
    // A line break would start another header.
    if (name.empty() || name.find_first_of("\r\n: ") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
        throw engine::ArgumentError("Malformed request header '" + name + "'");
    }
    requestHeaders_.emplace_back(name, value);
}

void RequestBase::SetMaxBodyBytes(std::int64_t maxBytes) {
    if (sent_) throw engine::ArgumentError("The body limit must be set before Send");
    maxBodyBytes_ = maxBytes < 0 ? 0 : maxBytes;
}

std::string RequestBase::ResponseHeader(const std::string& name) const {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : responseHeaders_) {
        if (key == lower) return value;
    }
    return {};
}

void RequestBase::SetResponseHeaders(std::vector<std::pair<std::string, std::string>> headers) {
    std::lock_guard lock(mutex_);
    responseHeaders_ = std::move(headers);
}

std::string RequestBase::TooLargeFailure() const {
    return "The response is larger than " + std::to_string(maxBodyBytes_) + " bytes";
}

std::string RequestBase::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void RequestBase::Abort() {
    if (State() != WebRequestState::InProgress) return;
    abort_ = true;
    WakeUp();
    if (!sent_) FinishAborted();
}

void RequestBase::Shutdown() {
    Abort();
    if (worker_.joinable()) worker_.join();
    CloseSink();
}

void RequestBase::Finish(WebRequestState state, std::int64_t code, std::string error) {
    // Everything done to the sink happens before the state is published, so the owner
    // may move or delete it as soon as it sees the end.
    CloseSink();
    if (state == WebRequestState::Success) SetProgress(1.0f);
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    code_.store(code, std::memory_order_relaxed);
    state_.store(state, std::memory_order_release);
    if (auto onEnded = std::exchange(onEnded_, nullptr)) onEnded();
}

void RequestBase::FinishAborted() {
    CloseSink();
    if (removeOnAbort_ && !sinkPath_.empty()) ::unlink(sinkPath_.c_str());
    Finish(WebRequestState::ConnectionError, 0, kRequestAborted);
}

std::string RequestBase::WriteFailure(int err) const {
    if (err == ENOSPC || err == EDQUOT) return DiskFullMessage(sinkPath_);
    return "Failed to write data to '" + sinkPath_ + "': " + std::strerror(err);
}

void RequestBase::CloseSink() {
    if (sinkFd_ >= 0) {
        ::close(sinkFd_);
        sinkFd_ = -1;
    }
}

}  // namespace platform::detail
