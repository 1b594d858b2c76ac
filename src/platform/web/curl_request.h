#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/web/desktop_web_request.h"
#include "platform/web/request_base.h"

namespace platform::detail {

// A request over http(s), run with libcurl's multi interface so Abort can wake it at once.
class CurlRequest : public RequestBase {
  public:
    CurlRequest(std::string location, const WebRequestOptions& options);
    ~CurlRequest() override;

  private:
    void WakeUp() override;
    void Run() override;
    void Configure(CURL* easy);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    // Before the first byte of a body: where it goes. False when a partial answer does not
    // continue the file (another start, or another ETag than the first part's).
    bool BeginBody(long code);
    static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t);

    WebRequestOptions options_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    std::string writeFailure_;
    bool bodyStarted_ = false;
    bool rangeRefused_ = false;
    curl_slist* headerList_ = nullptr;
    std::int64_t bodyBytes_ = 0;
    bool tooLarge_ = false;
};

}  // namespace platform::detail
