/*
 * Fetches a location into a file, either from the local disk or over http(s) through libcurl.
 * CreateGet picks the request class by the form of the location; both classes share RequestBase,
 * which keeps the sink, the flags and the published result. The owner sets the sink, calls Send
 * once and polls State, while a worker thread executes Run and ends it with Finish or
 * FinishAborted. After Send, Abort only raises a flag and wakes the worker, so the end still has
 * to be awaited through State. libcurl is opened at run time and reached through a table of
 * function pointers.
 */
#include "platform/desktop_web_request.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/errors.h"
#include "platform/file_errors.h"

namespace platform {

namespace {

constexpr const char* kAborted = "Request aborted";
constexpr const char* kNotFound = "HTTP/1.1 404 Not Found";

// State shared by both kinds of request: the worker thread writes it, the owner polls it.
class RequestBase : public WebRequest {
  public:
    explicit RequestBase(std::string location) : location_(std::move(location)) {}

    // A second Shutdown after the derived destructor's own does nothing: the state is final, the
    // worker is joined and the descriptor is -1.
    ~RequestBase() override { Shutdown(); }

    const std::string& Location() const override { return location_; }

    void SetFileSink(const std::string& path, bool removeFileOnAbort) override {
        // From Send on the worker uses the sink fields without a lock, so they must not change
        // after it.
        if (sent_) throw engine::ArgumentError("The file sink must be set before Send");
        if (path.empty()) throw engine::ArgumentError("Empty path for the file sink");
        // A second call replaces the sink: the first file is closed but stays on disk.
        CloseSink();
        // O_TRUNC empties an existing file right here, before Send. O_CLOEXEC keeps the descriptor
        // out of programs this process starts.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) ThrowFileError(errno, "Cannot create the file", path);
        sinkFd_ = fd;
        sinkPath_ = path;
        removeOnAbort_ = removeFileOnAbort;
    }

    void Send() override {
        if (sent_) throw engine::ArgumentError("The request was already sent");
        sent_ = true;
        // An Abort made before Send still counts: no thread is started.
        if (abort_) {
            FinishAborted();
            return;
        }
        worker_ = std::thread([this] { Run(); });
    }

    // The acquire load pairs with the release store in Finish: an owner that sees a final state
    // here also sees the code and the progress stored before it.
    WebRequestState State() const override { return state_.load(std::memory_order_acquire); }
    float DownloadProgress() const override { return progress_.load(std::memory_order_relaxed); }

    std::string Error() const override {
        std::lock_guard lock(mutex_);
        return error_;
    }

    std::int64_t ResponseCode() const override { return code_.load(std::memory_order_relaxed); }

    void Abort() override {
        // The state is InProgress from construction on, so a request not yet sent can be aborted
        // too, while one that has ended keeps its result.
        if (State() != WebRequestState::InProgress) return;
        // The flag goes up before the wake-up, or the worker could wake, see nothing and go back
        // to sleep.
        abort_ = true;
        WakeUp();
        // Without a worker nobody else would publish the end.
        if (!sent_) FinishAborted();
    }

  protected:
    // Stops and joins the worker. The most derived destructor calls it first, while the
    // members the worker uses are still alive.
    void Shutdown() {
        Abort();
        if (worker_.joinable()) worker_.join();
        CloseSink();
    }

    // The transfer, on the worker thread; ends with one of the Finish calls.
    virtual void Run() = 0;
    // Empty for a request that looks at the flag often enough by itself. When CurlRequest's
    // constructor throws, ~RequestBase still calls Abort, which lands here because the derived
    // part is gone.
    virtual void WakeUp() {}

    bool AbortRequested() const { return abort_.load(std::memory_order_relaxed); }
    void SetProgress(float value) { progress_.store(value, std::memory_order_relaxed); }

    void Finish(WebRequestState state, std::int64_t code, std::string error) {
        // Everything done to the sink happens before the state is published, so the owner
        // may move or delete it as soon as it sees the end.
        CloseSink();
        // Needed where the transfer reported no progress, as for a response of unknown length or
        // an empty file.
        if (state == WebRequestState::Success) SetProgress(1.0f);
        {
            std::lock_guard lock(mutex_);
            error_ = std::move(error);
        }
        code_.store(code, std::memory_order_relaxed);
        // Must stay the last store: whoever sees the final state may read the code and the error
        // at once.
        state_.store(state, std::memory_order_release);
    }

    void FinishAborted() {
        CloseSink();
        // The file goes before the state is published; afterwards the owner may already have a new
        // file at this path, which unlink would delete.
        if (removeOnAbort_ && !sinkPath_.empty()) ::unlink(sinkPath_.c_str());
        Finish(WebRequestState::ConnectionError, 0, kAborted);
    }

    int SinkFd() const { return sinkFd_; }
    const std::string& SinkPath() const { return sinkPath_; }

    // The text for a failed write into the sink.
    std::string WriteFailure(int err) const {
        if (err == ENOSPC || err == EDQUOT) return DiskFullMessage(sinkPath_);
        return "Failed to write data to '" + sinkPath_ + "': " + std::strerror(err);
    }

  private:
    void CloseSink() {
        if (sinkFd_ >= 0) {
            ::close(sinkFd_);
            // With -1 in place, repeated calls cannot close a descriptor number that has since
            // been given to another file.
            sinkFd_ = -1;
        }
    }

    std::string location_;
    int sinkFd_ = -1;
    // Kept after the sink is closed, as FinishAborted still needs it for unlink.
    std::string sinkPath_;
    bool removeOnAbort_ = false;
    // Used by SetFileSink, Send and Abort but not by the worker, so it is a plain bool.
    bool sent_ = false;
    std::thread worker_;
    // Raised by Abort and never lowered.
    std::atomic<bool> abort_{false};
    // Leaves InProgress through Finish only.
    std::atomic<WebRequestState> state_{WebRequestState::InProgress};
    std::atomic<float> progress_{0.0f};
    std::atomic<std::int64_t> code_{0};
    // Guards error_ alone; the other results are atomics.
    mutable std::mutex mutex_;
    std::string error_;
};

// A file on this machine, streamed at disk speed.
class LocalFileRequest : public RequestBase {
  public:
    // A chunk below 4096 is raised to 4096: with 0 the copy would move no bytes and take that for
    // the end of the file.
    LocalFileRequest(std::string location, std::string path, std::size_t chunk)
        : RequestBase(std::move(location)),
          path_(std::move(path)),
          chunk_(std::max<std::size_t>(chunk, 4096)) {}
    ~LocalFileRequest() override { Shutdown(); }

  private:
    // Failures are told as HTTP codes, so the owner can handle both kinds of request alike: a
    // missing file gives 404, one that cannot be opened for another reason, such as missing
    // permission, gives 403.
    void Run() override {
        int src = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (src < 0) {
            int err = errno;
            if (err == ENOENT || err == ENOTDIR) {
                Finish(WebRequestState::ProtocolError, 404, kNotFound);
            } else {
                Finish(WebRequestState::ProtocolError, 403, HttpStatusText(403));
            }
            return;
        }
        struct stat st {};
        // Asked of the open descriptor, so the check and the copy concern the same file. A
        // directory opens read-only without an error and is turned away here.
        if (::fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(src);
            Finish(WebRequestState::ProtocolError, 404, kNotFound);
            return;
        }
        Copy(src, static_cast<std::uint64_t>(st.st_size));
        ::close(src);
    }

    // Tries the kernel's copy first and falls back to read and write. An abort is noticed between
    // two chunks, so chunk_ bounds the wait. Once the loop ends, the file's length is corrected
    // before the Finish call, because that call closes the sink.
    void Copy(int src, std::uint64_t size) {
        const int dst = SinkFd();
        if (dst < 0) {  // no sink: nothing to write, the body is dropped
            if (AbortRequested()) {
                FinishAborted();
            } else {
                Finish(WebRequestState::Success, 200, "");
            }
            return;
        }
        ::posix_fadvise(src, 0, 0, POSIX_FADV_SEQUENTIAL);
        // Reserving the whole size first lets the file system lay the file out in one go,
        // which is much faster than growing it step by step, and finds a full disk before
        // anything is copied.
        bool reserved = false;
        if (size > 0) {
            // Other errors, as from a file system without fallocate, are passed over and the copy
            // goes on unreserved.
            if (::fallocate(dst, 0, 0, static_cast<off_t>(size)) == 0) {
                reserved = true;
            } else if (errno == ENOSPC || errno == EDQUOT) {
                Finish(WebRequestState::DataProcessingError, 0, WriteFailure(errno));
                return;
            }
        }
        std::uint64_t done = 0;
        bool kernelCopy = true;
        bool aborted = false;
        std::string failure;
        std::unique_ptr<char[]> buffer;
        while (true) {
            if (AbortRequested()) {
                aborted = true;
                break;
            }
            ssize_t n = -1;
            if (kernelCopy) {
                // Null offsets make the call use and advance both descriptors' own positions, so
                // the fallback can go on where this stopped.
                n = ::copy_file_range(src, nullptr, dst, nullptr, chunk_, 0);
                if (n < 0 &&
                    (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    kernelCopy = false;  // not between these two files: copy through memory
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    failure = WriteOrReadFailure(errno);
                    break;
                }
            } else {
                // Allocated on the first fallback chunk; the kernel copy needs no buffer.
                if (!buffer) buffer.reset(new char[chunk_]);
                n = ::read(src, buffer.get(), chunk_);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    failure = std::string("Failed to receive data: ") + std::strerror(errno);
                    break;
                }
                failure = WriteAll(dst, buffer.get(), static_cast<std::size_t>(n));
                if (!failure.empty()) break;
            }
            // Zero bytes mean the end of the source in both branches.
            if (n == 0) break;
            done += static_cast<std::uint64_t>(n);
            // Capped, as the source may grow while it is copied: 120 bytes done of a size of 100
            // still give 1.0.
            if (size > 0)
                SetProgress(static_cast<float>(std::min(done, size)) / static_cast<float>(size));
        }
        // The reservation must not pass for data: the file holds what was copied.
        if (reserved && done < size) {
            // fallocate has already set the length to `size`: with 10 MB reserved and 4 MB copied
            // at an abort, the file would otherwise read as 10 MB with zeros at its end.
            [[maybe_unused]] int rc = ::ftruncate(dst, static_cast<off_t>(done));
        }
        if (aborted) {
            FinishAborted();
        } else if (!failure.empty()) {
            Finish(WebRequestState::DataProcessingError, 0, failure);
        } else {
            Finish(WebRequestState::Success, 200, "");
        }
    }

    // "" when everything was written, else the failure text.
    std::string WriteAll(int dst, const char* data, std::size_t size) {
        while (size > 0) {
            // write may take less than it is offered: if it takes 1000 of 4096 bytes, the next
            // round offers the other 3096.
            ssize_t n = ::write(dst, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return WriteFailure(errno);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return "";
    }

    // copy_file_range does not say which side failed.
    std::string WriteOrReadFailure(int err) const {
        // A full disk or quota can only concern the side written to, so these two errors name the
        // sink.
        if (err == ENOSPC || err == EDQUOT) return WriteFailure(err);
        return std::string("Failed to copy data: ") + std::strerror(err);
    }

    std::string path_;
    std::size_t chunk_;
};

// libcurl and the libraries it pulls in take several milliseconds to load, and most runs
// only copy local files: the library is opened on the first web request instead.
struct CurlApi {
    // Each member must have the exact signature of its libcurl function: Bind casts a raw address,
    // so the compiler cannot notice a mismatch.
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*multi_wakeup)(CURLM*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
    CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
    void (*url_cleanup)(CURLU*);
    void (*free)(void*);
};

template <class F>
bool Bind(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(lib, name));
    return out != nullptr;
}

// Null when libcurl cannot be loaded; loaded and initialised once.
const CurlApi* TryCurl() {
    // The initialiser of a static local runs once even when threads race here, which keeps
    // curl_global_init to one call. A failure is kept as well: later calls get null at once,
    // without a new try.
    static const CurlApi* api = []() -> const CurlApi* {
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static CurlApi a{};
        // The chain stops at the first missing symbol, so a library that lacks even one of these
        // functions counts as not loadable.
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

// CurlRequest's constructor calls this before any worker exists, so a missing library throws out
// of CreateGet on the caller's thread. Once that has succeeded, the calls made by the worker
// cannot throw.
const CurlApi& Curl() {
    const CurlApi* api = TryCurl();
    if (!api) throw engine::WebError("The network library (libcurl) could not be loaded");
    return *api;
}

// A request over http(s), run with libcurl's multi interface so Abort can wake it at once.
class CurlRequest : public RequestBase {
  public:
    CurlRequest(std::string location, const WebRequestOptions& options)
        : RequestBase(std::move(location)), options_(options) {
        // Made here and not in Run, so that WakeUp has a handle to use from construction on.
        multi_ = Curl().multi_init();
        if (!multi_) throw engine::WebError("The network library could not start a request");
    }

    ~CurlRequest() override {
        // The join comes first: the worker uses multi_, which must not be freed under it.
        Shutdown();
        Curl().multi_cleanup(multi_);
    }

  private:
    // multi_wakeup is the multi call that libcurl allows from another thread while the worker is
    // using the handle.
    void WakeUp() override { Curl().multi_wakeup(multi_); }

    void Run() override {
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
                // The easy handle leaves the multi handle before it is freed, the order libcurl
                // asks for.
                Curl().multi_remove_handle(multi_, easy);
                Curl().easy_cleanup(easy);
                FinishAborted();
                return;
            }
            int running = 0;
            CURLMcode mc = Curl().multi_perform(multi_, &running);
            if (mc != CURLM_OK) {
                // The multi interface itself failed and there is no result for the transfer, so a
                // general error code is set, which ends as a ConnectionError below.
                result = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            // The transfer's own result arrives as a message, not from multi_perform. With one
            // easy handle added there is one CURLMSG_DONE to wait for.
            while (CURLMsg* msg = Curl().multi_info_read(multi_, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    result = msg->data.result;
                    done = true;
                }
            }
            // Sleeps until there is network activity, a wake-up, or 1000 ms have passed. A wake-up
            // sent between the abort check and this call is not lost: libcurl lets the next poll
            // return at once.
            if (!done) Curl().multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Must be read before easy_cleanup frees the handle; it stays 0 when no response arrived.
        long code = 0;
        Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        Curl().multi_remove_handle(multi_, easy);
        Curl().easy_cleanup(easy);

        // The order of these cases matters. An abort through OnProgress also leaves an error in
        // `result`, and a failed write to the sink would pass for a network failure if it were not
        // picked out by writeErrno_. The HTTP code counts only once the transfer itself is
        // complete.
        if (AbortRequested()) {
            FinishAborted();
        } else if (result == CURLE_WRITE_ERROR && writeErrno_ != 0) {
            Finish(WebRequestState::DataProcessingError, 0, WriteFailure(writeErrno_));
        } else if (result != CURLE_OK) {
            // An incomplete response is no response: its status line says nothing of the body.
            Finish(WebRequestState::ConnectionError, 0, CurlErrorText(result));
        } else if (code >= 400) {
            Finish(WebRequestState::ProtocolError, code, HttpStatusText(code));
        } else {
            Finish(WebRequestState::Success, code, "");
        }
    }

    void Configure(CURL* easy) {
        Curl().easy_setopt(easy, CURLOPT_URL, Location().c_str());
        // easy_setopt takes its value through `...`, so a number must really be a long: hence the
        // L suffixes and the casts. Without NOSIGNAL libcurl may use signals for timeouts, which
        // does not go with threads.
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
        // A transfer is stalled when it stays below 1 byte per second for this long. libcurl wants
        // whole seconds: 2500 ms become 2, and 400 ms, which divide to 0 and would switch the
        // check off, become 1.
        if (options_.stallTimeout.count() > 0) {
            Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            Curl().easy_setopt(
                easy, CURLOPT_LOW_SPEED_TIME,
                std::max(1L, static_cast<long>(options_.stallTimeout.count() / 1000)));
        }
        Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlRequest::OnWrite);
        Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Progress calls are off by default, and OnProgress's abort check would be off with them.
        Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlRequest::OnProgress);
        Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        // Set before the first multi_perform, as OnWrite asks this handle for the response code.
        easy_ = easy;
    }

    // Returns `total` for dropped bytes too: a different count makes libcurl fail the transfer
    // with CURLE_WRITE_ERROR, and an error page would then hide its own HTTP code.
    static size_t OnWrite(char* data, size_t size, size_t count, void* self) {
        auto* request = static_cast<CurlRequest*>(self);
        const size_t total = size * count;
        long code = 0;
        Curl().easy_getinfo(request->easy_, CURLINFO_RESPONSE_CODE, &code);
        // An error page is not the file that was asked for.
        if (code >= 400 || request->SinkFd() < 0) return total;
        size_t done = 0;
        while (done < total) {
            ssize_t n = ::write(request->SinkFd(), data + done, total - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Kept for Run, as CURLE_WRITE_ERROR does not carry the cause.
                request->writeErrno_ = errno;
                return 0;
            }
            done += static_cast<size_t>(n);
        }
        return total;
    }

    static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                          curl_off_t) {
        auto* request = static_cast<CurlRequest*>(self);
        // dltotal is 0 while the length is unknown; the progress then stays as it is.
        if (dltotal > 0) {
            request->SetProgress(static_cast<float>(std::min(dlnow, dltotal)) /
                                 static_cast<float>(dltotal));
        }
        // A nonzero return makes libcurl end the transfer.
        return request->AbortRequested() ? 1 : 0;
    }

    // Looks at the host alone, without case or trailing dots: "Foo.INVALID." becomes "foo.invalid"
    // and matches, "notinvalid" does not. A URL that cannot be parsed gives false and is left for
    // the transfer to refuse.
    static bool IsInvalidHost(const std::string& url) {
        CURLU* parsed = Curl().url();
        if (!parsed) return false;
        bool invalid = false;
        char* host = nullptr;
        if (Curl().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            Curl().url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            std::string h = host;
            std::transform(h.begin(), h.end(), h.begin(), ::tolower);
            while (!h.empty() && h.back() == '.') h.pop_back();
            // The suffix is 8 characters long, so a size above 8 asks for a name in front of it.
            invalid = h == "invalid" || (h.size() > 8 && h.ends_with(".invalid"));
        }
        // `host` is still null when the parsing failed, which curl_free accepts.
        Curl().free(host);
        Curl().url_cleanup(parsed);
        return invalid;
    }

    WebRequestOptions options_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    // The errno of a failed write to the sink, 0 when there was none; used on the worker thread
    // only.
    int writeErrno_ = 0;
};

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

bool HasScheme(const std::string& location) {
    auto colon = location.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    return std::all_of(location.begin(), location.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// "a%20b" becomes "a b". A percent sign without two hex digits after it is kept, so "100%" stays
// as it is.
std::string PercentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Gives related libcurl codes one fixed text. Other codes get libcurl's own text or, without the
// library, their number; TryCurl is used instead of Curl so that a missing library does not throw
// here.
std::string CurlErrorText(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_OK:
            return "";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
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
        case CURLE_ABORTED_BY_CALLBACK:
            return kAborted;
        default:
            if (const CurlApi* api = TryCurl()) {
                return api->easy_strerror(static_cast<CURLcode>(curlCode));
            }
            return "Network error " + std::to_string(curlCode);
    }
}

// Builds the line from the code alone, not from what the server sent. It is meant for codes from
// 400 up: 418 gives "HTTP/1.1 418 Client Error" and 599 gives "HTTP/1.1 599 Server Error".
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
            reason = code >= 500 ? "Server Error" : "Client Error";
            break;
    }
    return "HTTP/1.1 " + std::to_string(code) + " " + reason;
}

DesktopWebRequestFactory::DesktopWebRequestFactory(std::string assetsDir, WebRequestOptions options)
    : assetsDir_(std::move(assetsDir)), options_(options) {}

// Tries the forms in order: http(s), file, any other scheme, absolute path, asset path. A location
// of the wrong form throws here, while a missing file shows up only after Send.
std::unique_ptr<WebRequest> DesktopWebRequestFactory::CreateGet(const std::string& location) {
    if (location.empty()) throw engine::ArgumentError("Empty request location");
    // open and libcurl take C strings, which would end at the null.
    if (location.find('\0') != std::string::npos) {
        throw engine::ArgumentError("Request location contains a null character");
    }
    if (StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://")) {
        return std::make_unique<CurlRequest>(location, options_);
    }
    if (StartsWithNoCase(location, "file://")) {
        std::string rest = location.substr(7);
        // substr(9) keeps the slash after the host: "localhost/tmp/a" becomes "/tmp/a". Another
        // host leaves no leading slash and is refused below.
        if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
        if (rest.empty() || rest[0] != '/') {
            throw engine::ArgumentError("Unsupported file location '" + location + "'");
        }
        return std::make_unique<LocalFileRequest>(location, PercentDecode(rest),
                                                  options_.localChunkBytes);
    }
    if (HasScheme(location)) {
        throw engine::ArgumentError("Unsupported request location '" + location + "'");
    }
    std::filesystem::path path(location);
    if (path.is_absolute())
        return std::make_unique<LocalFileRequest>(location, location, options_.localChunkBytes);
    // A relative path names a file of the asset folder and must stay inside it.
    auto normal = path.lexically_normal();
    // Normalising leaves ".." only at the front of a relative path, so the first element is enough
    // to tell: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    if (normal.empty() || *normal.begin() == "..") {
        throw engine::ArgumentError("Request location '" + location + "' leaves the asset folder");
    }
    // Location() keeps the text the caller gave, not the joined path.
    return std::make_unique<LocalFileRequest>(
        location, (std::filesystem::path(assetsDir_) / normal).string(), options_.localChunkBytes);
}

}  // namespace platform
