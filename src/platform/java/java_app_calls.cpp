/*
 * Turns calls of static Java methods into text. Both public calls get their class handle from
 * ClassOf, which caches it, and end in TextOfCall, which reads the answer and releases it. Class
 * handles live until the destructor; object handles last for one call.
 */
#include "platform/java/java_app_calls.h"

#include <exception>

#include "engine/errors.h"

namespace platform {

namespace {

// An object handle released when the call that took it ends, however it ends.
class HeldObject {
  public:
    HeldObject(JavaBridge& bridge, JavaObjectHandle handle) : bridge_(bridge), handle_(handle) {}
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    ~HeldObject() {
        // A void method or a null result gives the null handle, which holds nothing to release.
        if (!handle_) return;
        try {
            bridge_.Release(handle_);
        } catch (const std::exception&) {
            // A bridge that cannot release has lost its VM: the reference went with it.
        }
    }
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    JavaObjectHandle Get() const { return handle_; }

  private:
    JavaBridge& bridge_;
    JavaObjectHandle handle_;
};

}  // namespace

JavaAppCalls::JavaAppCalls(JavaBridge& bridge) : bridge_(bridge) {}

// Uses the bridge and takes no lock, so the bridge must still exist and no call may be running.
JavaAppCalls::~JavaAppCalls() {
    for (auto& [name, cls] : classes_) {
        try {
            bridge_.Release(cls);
        } catch (const std::exception&) {
            // As above: gone with the VM.
        }
    }
}

// The lock is held across FindClass, so two threads cannot both look up one class and lose a
// handle. If the lookup throws, nothing is cached and the next call tries again.
JavaClassHandle JavaAppCalls::ClassOf(const std::string& className) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(className);
    if (it != classes_.end()) return it->second;
    const JavaClassHandle cls = bridge_.FindClass(className);
    classes_.emplace(className, cls);
    return cls;
}

std::string JavaAppCalls::TextOfCall(JavaClassHandle cls, const std::string& method,
                                     const std::vector<JavaArgument>& arguments) {
    // Held so that the result is released even when Text throws.
    HeldObject result(bridge_, bridge_.CallStatic(cls, method, arguments));
    return bridge_.Text(result.Get());
}

std::string JavaAppCalls::Call(const std::string& className, const std::string& method,
                               const std::vector<JavaArgument>& arguments) {
    return TextOfCall(ClassOf(className), method, arguments);
}

std::string JavaAppCalls::CallWithActivity(const std::string& className, const std::string& method,
                                           const std::vector<JavaArgument>& arguments) {
    const JavaClassHandle activityClass = ClassOf(kActivityClass);
    const JavaClassHandle cls = ClassOf(className);
    HeldObject activity(bridge_,
                        bridge_.GetStaticObjectField(activityClass, kCurrentActivityField));
    if (!activity.Get()) {
        throw engine::NullReferenceError("No activity is running for " + className + "." + method);
    }
    // The activity goes first: arguments {url} become {activity, url}. Its handle stays held until
    // the call has returned.
    std::vector<JavaArgument> all{activity.Get()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return TextOfCall(cls, method, all);
}

}  // namespace platform
