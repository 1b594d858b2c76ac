#pragma once

#include <string>

namespace platform {

// The text an aborted request reports.
inline constexpr const char* kRequestAborted = "Request aborted";

// The texts the request reports for libcurl's result codes; "" for success.
std::string CurlErrorText(int curlCode);
// "HTTP/1.1 404 Not Found".
std::string HttpStatusText(long code);

}  // namespace platform
