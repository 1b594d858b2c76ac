#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t);

    WebRequestOptions options_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    int writeErrno_ = 0;
    curl_slist* headerList_ = nullptr;
    std::int64_t bodyBytes_ = 0;
    bool tooLarge_ = false;
    // The headers of the response being received; a redirect's next response starts anew.
    std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace platform::detail
