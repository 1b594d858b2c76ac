/*
 * Loads libcurl at run time, so the program also starts on a machine without it. The first TryCurl
 * opens the library, fills a table of function pointers and initializes it; later calls return
 * that same result, a failure included. Curl turns a missing table into an exception.
 */
#include "platform/curl_api.h"

#include <dlfcn.h>

#include "engine/errors.h"

namespace platform::detail {

namespace {

// F is deduced from the table's field, so the cast follows the field's declared type. Only the
// name string ties symbol to field: a wrong pair would still compile.
template <class F>
bool Bind(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(lib, name));
    return out != nullptr;
}

}  // namespace

const CurlApi* TryCurl() {
    // A function-local static is initialized once even when several threads arrive together, so
    // global_init below runs once, before a caller can get the table.
    static const CurlApi* api = []() -> const CurlApi* {
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static CurlApi a{};
        // The chain stops at the first name not found, and a library lacking even one function
        // counts as no library.
        bool ok = Bind(lib, "curl_global_init", a.global_init) &&
                  Bind(lib, "curl_easy_init", a.easy_init) &&
                  Bind(lib, "curl_easy_setopt", a.easy_setopt) &&
                  Bind(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                  Bind(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                  Bind(lib, "curl_easy_strerror", a.easy_strerror) &&
                  Bind(lib, "curl_multi_init", a.multi_init) &&
                  Bind(lib, "curl_multi_add_handle", a.multi_add_handle) &&
                  Bind(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
                  Bind(lib, "curl_multi_perform", a.multi_perform) &&
                  Bind(lib, "curl_multi_poll", a.multi_poll) &&
                  Bind(lib, "curl_multi_wakeup", a.multi_wakeup) &&
                  Bind(lib, "curl_multi_info_read", a.multi_info_read) &&
                  Bind(lib, "curl_multi_cleanup", a.multi_cleanup) &&
                  Bind(lib, "curl_url", a.url) && Bind(lib, "curl_url_set", a.url_set) &&
                  Bind(lib, "curl_url_get", a.url_get) &&
                  Bind(lib, "curl_url_cleanup", a.url_cleanup) && Bind(lib, "curl_free", a.free);
        if (!ok || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &a;  // never unloaded: the process keeps it to the end
    }();
    return api;
}

const CurlApi& Curl() {
    const CurlApi* api = TryCurl();
    if (!api) throw engine::WebError("The network library (libcurl) could not be loaded");
    return *api;
}

}  // namespace platform::detail
