/*
 * Simulates Java calls against classes that a test registers by name. FindClass turns a name into
 * a live handle, which field reads and static calls need, and Release ends a handle's life. Live
 * handles sit in two maps, one for classes and one for objects, so leaks, double releases and use
 * after release can be detected. Each overridden call checks for support first, so nothing is
 * recorded while Java is switched off.
 */
#include "support/fakes/fake_java_bridge.h"

#include "engine/errors.h"

namespace fakes {

using platform::JavaClassHandle;
using platform::JavaObjectHandle;

void FakeJavaBridge::CheckSupported(const std::string& what) const {
    if (notSupported_) {
        throw engine::NotSupportedError("Java is not available on this platform (" + what + ")");
    }
}

// The reference points into liveClasses_ and lasts only until the handle is released, so callers
// that go on working take a copy.
const std::string& FakeJavaBridge::LiveClass(JavaClassHandle cls) const {
    auto it = liveClasses_.find(cls.id);
    if (it == liveClasses_.end()) {
        throw engine::ArgumentError("Java class handle " + std::to_string(cls.id) +
                                    " is null or released");
    }
    return it->second;
}

JavaClassHandle FakeJavaBridge::FindClass(const std::string& className) {
    CheckSupported("class " + className);
    // Recorded before the check, so lookups of unknown classes show up too.
    foundClasses_.push_back(className);
    if (!classes_.count(className)) {
        throw platform::MakeJavaException("java.lang.ClassNotFoundException", className);
    }
    // Classes and objects draw from one counter that starts at 1, so no class shares an id with an
    // object.
    JavaClassHandle handle{nextId_++};
    liveClasses_[handle.id] = className;
    return handle;
}

JavaObjectHandle FakeJavaBridge::GetStaticObjectField(JavaClassHandle cls,
                                                      const std::string& fieldName) {
    CheckSupported("field " + fieldName);
    const auto className = LiveClass(cls);
    fieldReads_.push_back(className + "." + fieldName);
    // The entry exists already: FindClass gives handles only for registered classes, and classes
    // are not removed.
    const auto& fields = classes_[className].fields;
    auto it = fields.find(fieldName);
    if (it == fields.end())
        throw platform::MakeJavaException("java.lang.NoSuchFieldError", fieldName);
    // Each read makes a new handle, so reading the same field twice leaves two to release.
    return NewObject(it->second);
}

JavaObjectHandle FakeJavaBridge::CallStatic(JavaClassHandle cls, const std::string& methodName,
                                            const std::vector<platform::JavaArgument>& arguments) {
    CheckSupported("method " + methodName);
    const auto className = LiveClass(cls);
    for (const auto& argument : arguments) {
        // Checks only object arguments. A null handle passes, but one that is no longer live is
        // refused before the call is recorded.
        if (auto* object = std::get_if<JavaObjectHandle>(&argument);
            object && *object && !liveObjects_.count(object->id)) {
            throw engine::ArgumentError("Java object handle " + std::to_string(object->id) +
                                        " is released");
        }
    }
    // Recorded before the method is looked up, so calls that end in a Java exception are listed as
    // well.
    calls_.push_back({className, methodName, arguments});
    const auto& methods = classes_[className].methods;
    auto it = methods.find(methodName);
    if (it == methods.end()) {
        throw platform::MakeJavaException("java.lang.NoSuchMethodError", methodName);
    }
    // A method registered without a function returns a null handle.
    return it->second ? it->second(arguments) : JavaObjectHandle{};
}

void FakeJavaBridge::Release(JavaClassHandle cls) {
    CheckSupported("release");
    // A null handle is ignored and not counted.
    if (!cls) return;
    // Nothing erased means the handle was not live; the counter below therefore counts only
    // releases that worked.
    if (liveClasses_.erase(cls.id) == 0) {
        throw engine::ArgumentError("Java class handle released twice");
    }
    ++releasedClasses_;
}

void FakeJavaBridge::Release(JavaObjectHandle object) {
    CheckSupported("release");
    if (!object) return;
    if (liveObjects_.erase(object.id) == 0) {
        throw engine::ArgumentError("Java object handle released twice");
    }
    ++releasedObjects_;
}

void FakeJavaBridge::AddClass(const std::string& className) {
    // The lookup creates an empty entry if there is none and keeps the fields and methods of an
    // existing one.
    classes_[className];
}

void FakeJavaBridge::AddStaticObjectField(const std::string& className,
                                          const std::string& fieldName,
                                          const std::string& objectName) {
    // Registers the class as well if needed. Only the object's name is stored; a handle is made
    // when the field is read.
    classes_[className].fields[fieldName] = objectName;
}

void FakeJavaBridge::SetStaticMethod(const std::string& className, const std::string& methodName,
                                     StaticMethod method) {
    classes_[className].methods[methodName] = std::move(method);
}

void FakeJavaBridge::ThrowFromStaticMethod(const std::string& className,
                                           const std::string& methodName,
                                           const std::string& javaClass,
                                           const std::string& message) {
    // The strings are captured by value because the method runs later, when the references may be
    // gone. It throws on every call until it is replaced.
    SetStaticMethod(className, methodName, [javaClass, message](const auto&) -> JavaObjectHandle {
        throw platform::MakeJavaException(javaClass, message);
    });
}

JavaObjectHandle FakeJavaBridge::NewObject(const std::string& objectName) {
    JavaObjectHandle handle{nextId_++};
    liveObjects_[handle.id] = objectName;
    return handle;
}

std::string FakeJavaBridge::ObjectName(JavaObjectHandle object) const {
    auto it = liveObjects_.find(object.id);
    return it == liveObjects_.end() ? "" : it->second;
}

std::string FakeJavaBridge::ClassName(JavaClassHandle cls) const {
    auto it = liveClasses_.find(cls.id);
    return it == liveClasses_.end() ? "" : it->second;
}

}  // namespace fakes
