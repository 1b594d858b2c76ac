/*
 * Lists the calling thread's return addresses, at most 48, and turns each into a line of text, by
 * the unwinder and dladdr on older Android and by backtrace elsewhere. An address without a name
 * still gets its line.
 */
#include "platform/stack_trace.h"

#if defined(__ANDROID__) && __ANDROID_API__ < 33
// A phone's C library has backtrace from API 33: walk the stack with the unwinder instead.
#include <dlfcn.h>
#include <unwind.h>

#include <cstdio>
#else
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#endif

namespace platform {

#if defined(__ANDROID__) && __ANDROID_API__ < 33

namespace {

struct Frames {
    void* pcs[48];
    int count = 0;
};

_Unwind_Reason_Code Collect(_Unwind_Context* context, void* arg) {
    auto* frames = static_cast<Frames*>(arg);
    const auto pc = _Unwind_GetIP(context);
    // A frame without an address is skipped and the walk goes on; a full array ends it, as any
    // other code than _URC_NO_REASON does.
    if (pc == 0) return _URC_NO_REASON;
    if (frames->count == 48) return _URC_END_OF_STACK;
    frames->pcs[frames->count++] = reinterpret_cast<void*>(pc);
    return _URC_NO_REASON;
}

}  // namespace

std::string CurrentStackTrace() {
    Frames frames;
    _Unwind_Backtrace(&Collect, &frames);
    std::string out;
    // Frame 0 is this function.
    for (int i = 1; i < frames.count; ++i) {
        Dl_info info{};
        char line[64];
        std::snprintf(line, sizeof line, "%p", frames.pcs[i]);
        out += (::dladdr(frames.pcs[i], &info) != 0 && info.dli_sname)
                   ? std::string(info.dli_sname) + " " + line
                   : std::string(line);
        out += '\n';
    }
    return out;
}

#else

std::string CurrentStackTrace() {
    void* frames[48];
    const int count = backtrace(frames, 48);
    // The strings lie in the same malloc block as the array, so one free releases both. Null when
    // memory ran out: each frame then prints as "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    std::string out;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        out += symbols ? symbols.get()[i] : "?";
        out += '\n';
    }
    return out;
}

#endif

}  // namespace platform
