/*
 * Opens libcurl at run time and fills a table of its functions, so callers reach the library
 * through pointers instead of linking to it. TryCurl does the work on its first call and gives the
 * same answer from then on; Curl turns a null answer into an exception.
 */
#include "platform/web/curl_api.h"

#include <dlfcn.h>

#include "engine/dynamic_symbol.h"

#include "engine/errors.h"

namespace platform::detail {

using engine::BindSymbol;

const CurlApi* TryCurl() {
    // The language runs a static's initialiser once, even with threads racing here, so
    // curl_global_init is called no more than once. A failure is kept as well: later calls return
    // null without another try.
    static const CurlApi* api = []() -> const CurlApi* {
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static CurlApi a{};
        // Stops at the first symbol that fails to bind. The table is handed out only when
        // complete, so callers need not test single pointers.
        bool ok = BindSymbol(lib, "curl_global_init", a.global_init) &&
                  BindSymbol(lib, "curl_easy_init", a.easy_init) &&
                  BindSymbol(lib, "curl_easy_setopt", a.easy_setopt) &&
                  BindSymbol(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                  BindSymbol(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                  BindSymbol(lib, "curl_easy_strerror", a.easy_strerror) &&
                  BindSymbol(lib, "curl_multi_init", a.multi_init) &&
                  BindSymbol(lib, "curl_multi_add_handle", a.multi_add_handle) &&
                  BindSymbol(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
                  BindSymbol(lib, "curl_multi_perform", a.multi_perform) &&
                  BindSymbol(lib, "curl_multi_poll", a.multi_poll) &&
                  BindSymbol(lib, "curl_multi_wakeup", a.multi_wakeup) &&
                  BindSymbol(lib, "curl_multi_info_read", a.multi_info_read) &&
                  BindSymbol(lib, "curl_multi_cleanup", a.multi_cleanup) &&
                  BindSymbol(lib, "curl_url", a.url) &&
                  BindSymbol(lib, "curl_url_set", a.url_set) &&
                  BindSymbol(lib, "curl_url_get", a.url_get) &&
                  BindSymbol(lib, "curl_url_cleanup", a.url_cleanup) &&
                  BindSymbol(lib, "curl_free", a.free) &&
                  BindSymbol(lib, "curl_slist_append", a.slist_append) &&
                  BindSymbol(lib, "curl_slist_free_all", a.slist_free_all);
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
