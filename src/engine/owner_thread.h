#pragma once

#include <thread>

namespace engine {

// The thread an object was made on. In a debug build (NDEBUG not defined) Check aborts with
// a log line naming the call when it comes from any other thread: the ad stand-ins and the
// Java bridge call back on threads of their own, and a scene or container change made there
// races the frame loop. A release build checks nothing.
class OwnerThread {
  public:
    OwnerThread() : id_(std::this_thread::get_id()) {}

    void Check([[maybe_unused]] const char* what) const {
#ifndef NDEBUG
        if (std::this_thread::get_id() != id_) Fail(what);
#endif
    }

  private:
    [[noreturn]] static void Fail(const char* what);

    std::thread::id id_;
};

}  // namespace engine
