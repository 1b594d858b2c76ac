/*
 * Implements the bridge for a platform without Java: each override names what was asked for and
 * throws through NotSupported, so no handle is ever handed out.
 */
#include "platform/java/desktop_java_bridge.h"

#include "engine/errors.h"

namespace platform {

namespace {

// Being noreturn, it lets the overrides that promise a handle end without a return statement.
[[noreturn]] void NotSupported(const std::string& what) {
    throw engine::NotSupportedError("Java is not available on this platform (" + what + ")");
}

}  // namespace

JavaClassHandle DesktopJavaBridge::FindClass(const std::string& className) {
    NotSupported("class " + className);
}

JavaObjectHandle DesktopJavaBridge::GetStaticObjectField(JavaClassHandle,
                                                         const std::string& fieldName) {
    NotSupported("field " + fieldName);
}

JavaObjectHandle DesktopJavaBridge::CallStatic(JavaClassHandle, const std::string& methodName,
                                               const std::vector<JavaArgument>&) {
    NotSupported("method " + methodName);
}

// Releasing throws as well, so code that releases in a destructor has to catch it.
void DesktopJavaBridge::Release(JavaClassHandle) {
    NotSupported("release");
}
void DesktopJavaBridge::Release(JavaObjectHandle) {
    NotSupported("release");
}

}  // namespace platform
