#include "engine/owner_thread.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace engine {

void OwnerThread::Fail(const char* what) {
    const std::string message = std::string(what) +
                                " was called off the main thread (the thread that made it); post "
                                "it through the main-thread dispatcher";
    // The log may have no console; stderr always does.
    Log::Error(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
