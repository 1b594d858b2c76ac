#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/java/java_bridge.h"

namespace platform {

// Where the bridge's Java VM comes from. `helperClass` is a global reference to the app's
// com.addoninstaller.NativeBridge when the VM's owner found it on a thread that sees the
// app's classes (the phone's JNI_OnLoad); null lets the bridge find it on first use.
struct JniBinding {
    JavaVM* vm = nullptr;
    jclass helperClass = nullptr;
};

// JavaBridge over JNI. Handles are JNI global references, released by their owners; calls go
// through the app's NativeBridge class, which resolves overloads and loads classes with the
// app's class loader. A Java exception is cleared and raised as engine::JavaException
// ("class.Name: message"). Strings cross as UTF-16. Any thread may call: a thread the VM does
// not know is attached on its first call and detached when it ends.
class JniJavaBridge : public JavaBridge {
  public:
    // `binding` is asked once, on first use (it may wait for a VM that starts in the
    // background); `onReady` then runs once with the bridge usable.
    explicit JniJavaBridge(std::function<JniBinding()> binding,
                           std::function<void(JniJavaBridge&)> onReady = {});
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    JavaClassHandle FindClass(const std::string& className) override;
    JavaObjectHandle GetStaticObjectField(JavaClassHandle cls,
                                          const std::string& fieldName) override;
    JavaObjectHandle CallStatic(JavaClassHandle cls, const std::string& methodName,
                                const std::vector<JavaArgument>& arguments) override;
    void Release(JavaClassHandle cls) override;
    void Release(JavaObjectHandle object) override;

    // String.valueOf(object), as UTF-8 ("null" for the null handle).
    std::string Text(JavaObjectHandle object) override;
    // Handles made and not yet released.
    std::size_t LiveHandles() const;

  private:
    struct Api;
    struct Entry {
        jobject ref;
        bool isClass;
    };

    JNIEnv* Ready();
    std::uint64_t Keep(JNIEnv* env, jobject local, bool isClass);
    jobject LocalOf(JNIEnv* env, std::uint64_t id, bool isClass) const;
    void Drop(std::uint64_t id, bool isClass);

    std::function<JniBinding()> binding_;
    std::function<void(JniJavaBridge&)> onReady_;

    std::mutex readyMutex_;
    std::recursive_mutex prepareMutex_;
    bool prepared_ = false;
    JavaVM* vm_ = nullptr;
    Api* api_ = nullptr;

    mutable std::mutex handlesMutex_;
    std::unordered_map<std::uint64_t, Entry> handles_;
    std::uint64_t nextId_ = 1;
};

// UTF-8 <-> UTF-16, as Java strings hold text. Invalid UTF-8 throws engine::ArgumentError;
// an unpaired surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const char16_t* text, std::size_t length);

}  // namespace platform
