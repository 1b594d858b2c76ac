/*
 * Turns the numeric result of a transfer into text. CurlErrorText gathers related libcurl codes
 * under one fixed text and asks libcurl for the wording of the others; HttpStatusText builds a
 * status line from a short table of reasons. Neither keeps state.
 */
#include "platform/web/web_reason_texts.h"

#include <curl/curl.h>

#include "platform/web/curl_api.h"

namespace platform {

std::string CurlErrorText(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_OK:
            return "";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        // A body cut short and HTTP/2 errors read the same as a failed receive.
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return "Failed to receive data";
        case CURLE_GOT_NOTHING:
            return "Received no data in response";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
            return "SSL CA certificate error";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return "Unable to complete SSL connection";
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        // Libcurl gives this code when a callback ended the transfer, so the shared constant is
        // used and the text cannot drift from it.
        case CURLE_ABORTED_BY_CALLBACK:
            return kRequestAborted;
        default:
            // TryCurl() can give null, and then the number is all there is to report: code 3 would
            // read "Network error 3".
            if (const detail::CurlApi* api = detail::TryCurl()) {
                return api->easy_strerror(static_cast<CURLcode>(curlCode));
            }
            return "Network error " + std::to_string(curlCode);
    }
}

std::string HttpStatusText(long code) {
    const char* reason = "";
    switch (code) {
        case 400:
            reason = "Bad Request";
            break;
        case 401:
            reason = "Unauthorized";
            break;
        case 403:
            reason = "Forbidden";
            break;
        case 404:
            reason = "Not Found";
            break;
        case 405:
            reason = "Method Not Allowed";
            break;
        case 408:
            reason = "Request Timeout";
            break;
        case 410:
            reason = "Gone";
            break;
        case 429:
            reason = "Too Many Requests";
            break;
        case 500:
            reason = "Internal Server Error";
            break;
        case 501:
            reason = "Not Implemented";
            break;
        case 502:
            reason = "Bad Gateway";
            break;
        case 503:
            reason = "Service Unavailable";
            break;
        case 504:
            reason = "Gateway Timeout";
            break;
        default:
            // Keeps the line complete for codes outside the table: 418 gives "Client Error" and
            // 520 "Server Error". Anything below 500 counts as a client error, even 200, so the
            // caller should pass failures only.
            reason = code >= 500 ? "Server Error" : "Client Error";
            break;
    }
    // The version is fixed text, whatever protocol the answer came over.
    return "HTTP/1.1 " + std::to_string(code) + " " + reason;
}

}  // namespace platform
