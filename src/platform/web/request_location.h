#pragma once

#include <string>

namespace platform::detail {

// `prefix` is lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix);
// "name://" with a valid scheme name.
bool HasScheme(const std::string& location);
// "%20" -> " "; a malformed escape stays as it is.
std::string PercentDecode(const std::string& s);
// A host under .invalid, which never resolves (libcurl parses the URL).
bool IsInvalidHost(const std::string& url);

}  // namespace platform::detail
