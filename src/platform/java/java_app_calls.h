#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/java/java_bridge.h"

namespace platform {

// Calls of the app's own Java classes (com.addoninstaller.*) that take the running activity
// as their first argument, the way every phone service reaches the platform. Classes are
// found once and kept; the activity is read anew on each call, since the platform may make
// a new one. Any thread may call.
class JavaAppCalls {
  public:
    explicit JavaAppCalls(JavaBridge& bridge);
    ~JavaAppCalls();
    JavaAppCalls(const JavaAppCalls&) = delete;
    JavaAppCalls& operator=(const JavaAppCalls&) = delete;

    // `className`.`method`(activity, arguments...) and its answer as text ("null" for a void
    // method). engine::NullReferenceError when no activity runs; engine::JavaException for
    // what Java throws; engine::NotSupportedError where there is no Java.
    std::string CallWithActivity(const std::string& className, const std::string& method,
                                 const std::vector<JavaArgument>& arguments = {});
    // `className`.`method`(arguments...) as text, for calls that need no activity.
    std::string Call(const std::string& className, const std::string& method,
                     const std::vector<JavaArgument>& arguments = {});

    JavaBridge& Bridge() { return bridge_; }

    static constexpr const char* kActivityClass = "com.addoninstaller.AppActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";

  private:
    JavaClassHandle ClassOf(const std::string& className);
    std::string TextOfCall(JavaClassHandle cls, const std::string& method,
                           const std::vector<JavaArgument>& arguments);

    JavaBridge& bridge_;
    std::mutex mutex_;
    std::map<std::string, JavaClassHandle> classes_;
};

}  // namespace platform
