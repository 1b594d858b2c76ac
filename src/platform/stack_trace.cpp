#include "platform/stack_trace.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string CurrentStackTrace() {
    void* frames[48];
    const int count = backtrace(frames, 48);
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

}  // namespace platform
