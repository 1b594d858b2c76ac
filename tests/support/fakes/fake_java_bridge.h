#pragma once

#include <exception>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/java/java_bridge.h"

namespace fakes {

// A scriptable stand-in for Java: register classes, static object fields and static
// methods (returning or throwing); every lookup, call and release is recorded.
// Unknown names fail like Java does (ClassNotFoundException, NoSuchFieldError,
// NoSuchMethodError) as engine::JavaException.
class FakeJavaBridge : public platform::JavaBridge {
  public:
    using StaticMethod =
        std::function<platform::JavaObjectHandle(const std::vector<platform::JavaArgument>&)>;

    struct Call {
        std::string className;
        std::string method;
        std::vector<platform::JavaArgument> arguments;
    };

    platform::JavaClassHandle FindClass(const std::string& className) override;
    platform::JavaObjectHandle GetStaticObjectField(platform::JavaClassHandle cls,
                                                    const std::string& fieldName) override;
    platform::JavaObjectHandle CallStatic(
        platform::JavaClassHandle cls, const std::string& methodName,
        const std::vector<platform::JavaArgument>& arguments) override;
    void Release(platform::JavaClassHandle cls) override;
    void Release(platform::JavaObjectHandle object) override;

    // Scripting.
    void AddClass(const std::string& className);
    // A static field holding an object known by `objectName` (e.g. "activity").
    void AddStaticObjectField(const std::string& className, const std::string& fieldName,
                              const std::string& objectName);
    void SetStaticMethod(const std::string& className, const std::string& methodName,
                         StaticMethod method = nullptr);
    // The method throws the Java exception `javaClass` with `message`.
    void ThrowFromStaticMethod(const std::string& className, const std::string& methodName,
                               const std::string& javaClass, const std::string& message);
    // Every use throws engine::NotSupportedError, like a desktop bridge.
    void SetNotSupported(bool value) { notSupported_ = value; }
    // A new handle to an object known by name, e.g. for a method's result.
    platform::JavaObjectHandle NewObject(const std::string& objectName);

    // Inspection.
    const std::vector<Call>& Calls() const { return calls_; }
    const std::vector<std::string>& FoundClasses() const { return foundClasses_; }
    const std::vector<std::string>& FieldReads() const { return fieldReads_; }  // "Class.field"
    int ReleasedClasses() const { return releasedClasses_; }
    int ReleasedObjects() const { return releasedObjects_; }
    // Handles handed out and not yet released.
    int LiveHandles() const { return static_cast<int>(liveClasses_.size() + liveObjects_.size()); }
    // The object's name for a live handle ("" when unknown or released).
    std::string ObjectName(platform::JavaObjectHandle object) const;
    std::string ClassName(platform::JavaClassHandle cls) const;

  private:
    struct ClassInfo {
        std::map<std::string, std::string> fields;  // field -> object name
        std::map<std::string, StaticMethod> methods;
    };
    void CheckSupported(const std::string& what) const;
    const std::string& LiveClass(platform::JavaClassHandle cls) const;

    bool notSupported_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::string, ClassInfo> classes_;
    std::map<std::uint64_t, std::string> liveClasses_;
    std::map<std::uint64_t, std::string> liveObjects_;
    std::vector<Call> calls_;
    std::vector<std::string> foundClasses_;
    std::vector<std::string> fieldReads_;
    int releasedClasses_ = 0;
    int releasedObjects_ = 0;
};

}  // namespace fakes
