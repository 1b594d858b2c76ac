/*
 * Runs one web request through a libcurl multi handle and reports its end through Finish or
 * FinishAborted. Run configures an easy handle and drives it in a loop, while libcurl calls back
 * into OnHeader, OnWrite and OnProgress from within multi_perform. The callbacks can only stop a
 * transfer by their return value, so they leave the reason in members such as tooLarge_,
 * rangeRefused_ and writeFailure_, which Run reads once the loop is over.
 */
#include "platform/web/curl_request.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/errors.h"
#include "platform/web/curl_api.h"
#include "platform/web/request_location.h"
#include "platform/web/web_reason_texts.h"

namespace platform::detail {

CurlRequest::CurlRequest(std::string location, const WebRequestOptions& options)
    : RequestBase(std::move(location)), options_(options) {
    multi_ = Curl().multi_init();
    if (!multi_) throw engine::WebError("The network library could not start a request");
}

// Shutdown comes first, as Run uses both the multi handle and the header list that are released
// after it.
CurlRequest::~CurlRequest() {
    Shutdown();
    Curl().multi_cleanup(multi_);
    if (headerList_) Curl().slist_free_all(headerList_);
}

// multi_wakeup may be called from another thread. It makes multi_poll in Run return at once, so an
// abort need not wait out the poll.
void CurlRequest::WakeUp() {
    Curl().multi_wakeup(multi_);
}

// Each way out ends in one Finish or FinishAborted, with the easy handle, if there is one, already
// removed and cleaned up.
void CurlRequest::Run() {
    if (IsInvalidHost(Location())) {
        // Names under .invalid never resolve; no need to ask anyone.
        Finish(WebRequestState::ConnectionError, 0, CurlErrorText(CURLE_COULDNT_RESOLVE_HOST));
        return;
    }
    CURL* easy = Curl().easy_init();
    if (!easy) {
        Finish(WebRequestState::ConnectionError, 0, "The request could not be created");
        return;
    }
    Configure(easy);
    Curl().multi_add_handle(multi_, easy);
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        if (AbortRequested()) {
            Curl().multi_remove_handle(multi_, easy);
            Curl().easy_cleanup(easy);
            FinishAborted();
            return;
        }
        int running = 0;
        CURLMcode mc = Curl().multi_perform(multi_, &running);
        // Goes on to the common end below, where it counts as a connection error unless a callback
        // left a nearer reason.
        if (mc != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi_, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                done = true;
            }
        }
        // Sleeps until a socket is ready, a wakeup comes or a second has passed, then the loop
        // looks for an abort again.
        if (!done) Curl().multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Asked before the cleanup, which ends the handle; stays 0 when no response came.
    long code = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    Curl().multi_remove_handle(multi_, easy);
    Curl().easy_cleanup(easy);
    // An answer without a body still says what the file is now: nothing of the old part
    // stays unless the server continued it.
    if (!bodyStarted_ && result == CURLE_OK && code < 400) BeginBody(code);

    // The order matters. A callback that refuses data ends the transfer as CURLE_WRITE_ERROR and
    // an abort ends it with an error too, so the particular reasons are tested before the general
    // result.
    if (AbortRequested()) {
        FinishAborted();
    } else if (rangeRefused_) {
        Finish(WebRequestState::DataProcessingError, code, kRangeNotContinued);
    } else if ((result == CURLE_WRITE_ERROR && tooLarge_) || result == CURLE_FILESIZE_EXCEEDED) {
        Finish(WebRequestState::DataProcessingError, code, TooLargeFailure());
    } else if (!writeFailure_.empty()) {
        Finish(WebRequestState::DataProcessingError, 0, writeFailure_);
    } else if (result != CURLE_OK) {
        // An incomplete response is no response: its status line says nothing of the body.
        Finish(WebRequestState::ConnectionError, 0, CurlErrorText(result));
    } else if (code >= 400) {
        Finish(WebRequestState::ProtocolError, code, HttpStatusText(code));
    } else {
        Finish(WebRequestState::Success, code, "");
    }
}

void CurlRequest::Configure(CURL* easy) {
    Curl().easy_setopt(easy, CURLOPT_URL, Location().c_str());
    // Keeps libcurl from using signals for its timeouts, which would reach the whole process.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A redirect must not lead a web request to local files or other protocols.
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "addon-installer/0.1");
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(options_.connectTimeout.count()));
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    // Fails a transfer that stays under 1 byte a second for this long. The option takes whole
    // seconds: 2500 becomes 2, and 400 is raised from 0 to 1, since 0 would turn the check off.
    if (options_.stallTimeout.count() > 0) {
        Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                           std::max(1L, static_cast<long>(options_.stallTimeout.count() / 1000)));
    }
    for (const auto& [name, value] : RequestHeaders()) {
        headerList_ = Curl().slist_append(headerList_, (name + ": " + value).c_str());
    }
    if (ResumeOffset() > 0) {
        const std::string range = std::to_string(ResumeOffset()) + "-";
        Curl().easy_setopt(easy, CURLOPT_RANGE, range.c_str());  // copied by libcurl
        // Asks for the rest only if the file still has this tag; otherwise the server answers with
        // the whole file, which BeginBody starts afresh.
        if (!IfRange().empty()) {
            headerList_ = Curl().slist_append(headerList_, ("If-Range: " + IfRange()).c_str());
        }
    }
    // libcurl keeps the pointer and does not copy the list, so it is freed in the destructor and
    // not here.
    if (headerList_) Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_);
    if (MaxBodyBytes() > 0) {
        // Refused before the body when the server says its size; counted below otherwise.
        Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                           static_cast<curl_off_t>(MaxBodyBytes()));
    }
    // Fewer, larger writes: a large file arrives at loopback speed.
    Curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
    Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlRequest::OnWrite);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Without this libcurl would not call OnProgress at all.
    Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlRequest::OnProgress);
    Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // OnWrite asks this handle for the status, so it is set before Run adds the handle to the
    // transfer.
    easy_ = easy;
}

// Returning anything but total makes libcurl end the transfer with CURLE_WRITE_ERROR. Bytes that
// are not wanted are therefore dropped by returning total.
size_t CurlRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    const size_t total = size * count;
    long code = 0;
    Curl().easy_getinfo(request->easy_, CURLINFO_RESPONSE_CODE, &code);
    // An error page is not the file that was asked for.
    if (code >= 400 || request->SinkFd() < 0) return total;
    // Counts this response only, not a part kept from before, and is checked before writing: with
    // a limit of 100 and two pieces of 60, the second is refused and the first stays written.
    request->bodyBytes_ += static_cast<std::int64_t>(total);
    if (request->MaxBodyBytes() > 0 && request->bodyBytes_ > request->MaxBodyBytes()) {
        request->tooLarge_ = true;
        return 0;
    }
    // Waits for the first bytes, because the status and headers decide whether they follow the old
    // part or replace it.
    if (!request->bodyStarted_) {
        request->bodyStarted_ = true;
        if (!request->BeginBody(code)) return 0;
    }
    std::string failure = request->WriteBody(data, total);
    if (!failure.empty()) {
        request->writeFailure_ = std::move(failure);
        return 0;
    }
    return total;
}

size_t CurlRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    const size_t total = size * count;
    // The data has no terminating zero, so the length must go with it.
    request->AddHeaderLine(std::string(data, total));
    return total;
}

// Decides whether the body continues the old part. On false, rangeRefused_ or writeFailure_ holds
// the reason. A 200 to a range request carries the whole file, so continues stays false.
bool CurlRequest::BeginBody(long code) {
    bool continues = false;
    if (code == 206 && ResumeOffset() > 0) {
        // "bytes <first>-<last>/<size>": only a part that starts where the file ends fits.
        const std::string range = ResponseHeader("Content-Range");
        const std::string expected = "bytes " + std::to_string(ResumeOffset()) + "-";
        const std::string etag = ResponseHeader("ETag");
        // At offset 1000, "bytes 1000-4999/5000" fits; the dash keeps "bytes 10000-" from passing.
        // A different ETag means the parts belong to different files.
        if (range.rfind(expected, 0) != 0 || (!IfRange().empty() && etag != IfRange())) {
            rangeRefused_ = true;
            return false;
        }
        continues = true;
    }
    RecordResumeTag(ResponseHeader("ETag"));
    if (!StartBody(continues)) {
        // errno is read right after StartBody, before another call can change it.
        writeFailure_ = WriteFailure(errno);
        return false;
    }
    return true;
}

int CurlRequest::OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                            curl_off_t) {
    auto* request = static_cast<CurlRequest*>(self);
    // dltotal is 0 while the size is unknown. An error page never sets bodyStarted_ in OnWrite, so
    // its size does not count as progress.
    if (dltotal > 0 && request->bodyStarted_) {
        // Of the whole file: a continued download starts where the first part ended.
        const auto offset = static_cast<curl_off_t>(request->BodyOffset());
        const curl_off_t whole = offset + dltotal;
        request->SetBytesExpected(static_cast<std::uint64_t>(whole));
        // With 1000 bytes kept, 4000 to come and 1000 of them here, this gives 2000 / 5000 = 0.4.
        request->SetProgress(static_cast<float>(offset + std::min(dlnow, dltotal)) /
                             static_cast<float>(whole));
    }
    // Anything but 0 makes libcurl end the transfer; Run then finds the abort request first.
    return request->AbortRequested() ? 1 : 0;
}

}  // namespace platform::detail
