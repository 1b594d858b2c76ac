#pragma once

#include <memory>

namespace app {

// A weak handle to an object that hands work to the main thread: a step posted from an SDK's
// thread holds only the handle and finds the object gone if it was destroyed meanwhile. The
// object is destroyed on the main thread, and Get is called there only.
template <class T>
class SelfHandle {
  public:
    explicit SelfHandle(T* self) : self_(std::make_shared<T*>(self)) {}
    ~SelfHandle() { *self_ = nullptr; }
    SelfHandle(const SelfHandle&) = delete;
    SelfHandle& operator=(const SelfHandle&) = delete;

    std::weak_ptr<T*> Weak() const { return self_; }

    // Main thread: the object, or null when it is gone.
    static T* Get(const std::weak_ptr<T*>& weak) {
        auto self = weak.lock();
        return self ? *self : nullptr;
    }

  private:
    std::shared_ptr<T*> self_;
};

}  // namespace app
