/*
 * Turns a location string into the request that can serve it: libcurl for http(s), a local copy
 * for file locations and paths. The checks run from the most specific form to the least, so a
 * string reaches the path handling only after the scheme tests. Whatever cannot be served throws
 * ArgumentError here, before a request exists.
 */
#include "platform/web/desktop_web_request.h"

#include <filesystem>

#include "engine/errors.h"
#include "platform/web/curl_request.h"
#include "platform/web/local_file_request.h"
#include "platform/web/request_location.h"

namespace platform {

using detail::CurlRequest;
using detail::HasScheme;
using detail::LocalFileRequest;
using detail::PercentDecode;
using detail::StartsWithNoCase;

DesktopWebRequestFactory::DesktopWebRequestFactory(std::string assetsDir, WebRequestOptions options)
    : assetsDir_(std::move(assetsDir)), options_(options) {}

std::unique_ptr<WebRequest> DesktopWebRequestFactory::CreateGet(const std::string& location) {
    if (location.empty()) throw engine::ArgumentError("Empty request location");
    // A C file call stops at the first null, so it would open another name than the one checked
    // here.
    if (location.find('\0') != std::string::npos) {
        throw engine::ArgumentError("Request location contains a null character");
    }
    if (StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://")) {
        return std::make_unique<CurlRequest>(location, options_);
    }
    if (StartsWithNoCase(location, "file://")) {
        std::string rest = location.substr(7);
        if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
        if (rest.empty() || rest[0] != '/') {
            throw engine::ArgumentError("Unsupported file location '" + location + "'");
        }
        return std::make_unique<LocalFileRequest>(location, PercentDecode(rest),
                                                  options_.localChunkBytes);
    }
    // The supported schemes have returned by now; without this test another one would be taken for
    // a relative path.
    if (HasScheme(location)) {
        throw engine::ArgumentError("Unsupported request location '" + location + "'");
    }
    std::filesystem::path path(location);
    if (path.is_absolute())
        return std::make_unique<LocalFileRequest>(location, location, options_.localChunkBytes);
    // A relative path names a file of the asset folder and must stay inside it.
    auto normal = path.lexically_normal();
    // Normalizing moves surplus ".." to the front, so the first part tells enough: "a/../b"
    // becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    if (normal.empty() || *normal.begin() == "..") {
        throw engine::ArgumentError("Request location '" + location + "' leaves the asset folder");
    }
    return std::make_unique<LocalFileRequest>(
        location, (std::filesystem::path(assetsDir_) / normal).string(), options_.localChunkBytes);
}

}  // namespace platform
