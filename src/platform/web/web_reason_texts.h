#pragma once

#include <string>

namespace platform {

// The text an aborted request reports.
inline constexpr const char* kRequestAborted = "Request aborted";

// The text of a partial answer that does not continue the file the request resumes: it starts
// elsewhere, or belongs to another version of the file (its ETag changed).
inline constexpr const char* kRangeNotContinued = "The partial answer does not continue the file";

// The texts the request reports for libcurl's result codes; "" for success.
std::string CurlErrorText(int curlCode);
// "HTTP/1.1 404 Not Found".
std::string HttpStatusText(long code);

}  // namespace platform
