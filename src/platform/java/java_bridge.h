#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/errors.h"

namespace platform {

// Handles to Java objects held by the bridge until released. Id 0 is the null handle.
struct JavaClassHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaClassHandle, JavaClassHandle) = default;
};

struct JavaObjectHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaObjectHandle, JavaObjectHandle) = default;
};

// An argument of a Java call: an object or a Java string.
using JavaArgument = std::variant<JavaObjectHandle, std::string>;

// A Java exception thrown inside a call surfaces as engine::JavaException whose message
// starts with the Java class name ("android.content.ActivityNotFoundException: ...").
// Where there is no Java runtime every call throws engine::NotSupportedError.
// The error a bridge raises for a Java exception of class `javaClass`.
inline engine::JavaException MakeJavaException(const std::string& javaClass,
                                               const std::string& message) {
    return engine::JavaException(message.empty() ? javaClass : javaClass + ": " + message);
}

class JavaBridge {
  public:
    virtual ~JavaBridge() = default;
    // `className` in dotted form, e.g. "com.example.ContentOpener".
    virtual JavaClassHandle FindClass(const std::string& className) = 0;
    virtual JavaObjectHandle GetStaticObjectField(JavaClassHandle cls,
                                                  const std::string& fieldName) = 0;
    // Returns the method's object result, or a null handle for void methods and null results.
    virtual JavaObjectHandle CallStatic(JavaClassHandle cls, const std::string& methodName,
                                        const std::vector<JavaArgument>& arguments) = 0;
    virtual void Release(JavaClassHandle cls) = 0;
    virtual void Release(JavaObjectHandle object) = 0;
    // String.valueOf(object) as UTF-8 ("null" for the null handle): how a service reads a
    // Java answer. Without a Java runtime, engine::NotSupportedError.
    virtual std::string Text(JavaObjectHandle object);
};

}  // namespace platform
