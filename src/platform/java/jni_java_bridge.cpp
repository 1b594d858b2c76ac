/*
 * Carries C++ calls to static methods of a Java helper class over JNI and hands Java objects back
 * as numbered handles. An operation that enters Java first calls Ready, which sets the bridge up
 * on first use and yields the calling thread's JNIEnv. The finders and callers then open a
 * LocalFrame, turn handles and text into local references, call the helper and pass any Java
 * exception to ThrowIfPending. Keep stores a result as a global reference in the handle table,
 * where it stays until Drop or the destructor. Separate mutexes guard the set-up, the onReady step
 * and the handle table.
 */
#include "platform/java/jni_java_bridge.h"

#include <memory>
#include <utility>

#include "engine/errors.h"

namespace platform {

namespace {

constexpr const char* kHelperClass = "com/addoninstaller/NativeBridge";

// The VM's own AttachCurrentThread takes JNIEnv** on the phone and void** on the desktop.
template <class Vm>
jint Attach(Vm* vm, JNIEnv** env, JavaVMAttachArgs* args) {
    // Both branches can stand here only because Vm is a template parameter: the one that does not
    // fit the platform's signature is discarded, not compiled.
    if constexpr (requires { vm->AttachCurrentThread(env, args); }) {
        return vm->AttachCurrentThread(env, args);
    } else {
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), args);
    }
}

// Detaches, when the thread ends, a thread the bridge attached.
struct ThreadAttachment {
    // Stays null until an attach has succeeded, so a failed attach leaves nothing to detach.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

// A JNIEnv is valid on its own thread only, so it is looked up for each operation and not stored
// in the bridge.
JNIEnv* EnvOfThisThread(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) throw engine::NotSupportedError("The Java VM lacks JNI 1.6");
    // Reached only by threads the VM did not know. A thread that was already attached returns
    // above, and the bridge does not detach it at its end.
    thread_local ThreadAttachment attachment;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("native"), nullptr};
    if (Attach(vm, &env, &args) != JNI_OK) {
        throw engine::JavaException("This thread could not attach to the Java VM");
    }
    attachment.vm = vm;
    return env;
}

// Local references of one bridge operation, dropped together at its end.
class LocalFrame {
  public:
    // Adds 8 spare references to what the caller asks for. A failed push leaves a Java exception
    // pending, which is cleared first; as the constructor then throws, the destructor does not pop
    // a frame that was never pushed.
    LocalFrame(JNIEnv* env, std::size_t capacity) : env_(env) {
        if (env_->PushLocalFrame(static_cast<jint>(capacity + 8)) != 0) {
            env_->ExceptionClear();
            throw engine::JavaException("java.lang.OutOfMemoryError: no room for local references");
        }
    }
    // Runs on exceptions too. Whatever must outlive the frame has to be a global reference by now,
    // as Keep makes it.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

  private:
    JNIEnv* env_;
};

// Copies a Java string out as UTF-8. A null string gives an empty one, so callers cannot tell the
// two apart.
std::string TextOf(JNIEnv* env, jstring text) {
    if (!text) return {};
    // Counted in UTF-16 units. The characters need not end in a zero, so the length has to travel
    // with them.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    std::string result =
        Utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return result;
}

}  // namespace

// The helper's methods and the few JDK ones used to describe exceptions.
struct JniJavaBridge::Api {
    // The two classes are global references that the destructor deletes. Method IDs are not
    // references and need no release, but they hold only while their class stays loaded.
    jclass helper = nullptr;
    jclass object = nullptr;
    jmethodID findClass = nullptr;
    jmethodID getStaticField = nullptr;
    jmethodID call = nullptr;
    jmethodID text = nullptr;
    jmethodID className = nullptr;
    jmethodID message = nullptr;

    // Clears a pending Java exception and raises it as the bridge's error.
    void ThrowIfPending(JNIEnv* env) const {
        if (!env->ExceptionCheck()) return;
        jthrowable thrown = env->ExceptionOccurred();
        // Has to come before the calls below: JNI allows hardly any calls while an exception is
        // pending.
        env->ExceptionClear();
        std::string name = "java.lang.Throwable";
        std::string what;
        jclass cls = env->GetObjectClass(thrown);
        // Asking for the name or the message runs Java code that may itself throw. Such a second
        // exception is dropped, leaving the default name or an empty message, so that the first
        // one is still reported.
        auto nameText = static_cast<jstring>(env->CallObjectMethod(cls, className));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            name = TextOf(env, nameText);
        }
        auto messageText = static_cast<jstring>(env->CallObjectMethod(thrown, message));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            what = TextOf(env, messageText);
        }
        env->DeleteLocalRef(thrown);
        env->DeleteLocalRef(cls);
        if (nameText) env->DeleteLocalRef(nameText);
        if (messageText) env->DeleteLocalRef(messageText);
        throw MakeJavaException(name, what);
    }

    jstring String(JNIEnv* env, const std::string& text) const {
        // Goes through UTF-16 because JNI's NewStringUTF expects modified UTF-8, which writes
        // U+0000 and characters above U+FFFF differently. Text that is not valid UTF-8 throws
        // here, before Java is called.
        const std::u16string units = Utf8ToUtf16(text);
        jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                        static_cast<jsize>(units.size()));
        ThrowIfPending(env);
        return result;
    }
};

// Only stores the two callbacks; no VM is asked for until Ready first runs.
JniJavaBridge::JniJavaBridge(std::function<JniBinding()> binding,
                             std::function<void(JniJavaBridge&)> onReady)
    : binding_(std::move(binding)), onReady_(std::move(onReady)) {}

// Takes no lock, so calls on other threads must have ended. A bridge that was never used has a
// null vm_ and does not touch Java.
JniJavaBridge::~JniJavaBridge() {
    if (vm_) {
        try {
            JNIEnv* env = EnvOfThisThread(vm_);
            for (auto& [id, entry] : handles_) env->DeleteGlobalRef(entry.ref);
            // Can be null with vm_ set, when the set-up failed after the VM was found.
            if (api_) {
                env->DeleteGlobalRef(api_->helper);
                env->DeleteGlobalRef(api_->object);
            }
        } catch (const std::exception&) {
            // The VM is going away with the process: its references go with it.
        }
    }
    delete api_;
}

// Builds the Api under readyMutex_ on first use, then runs onReady_ outside that lock. A set-up
// that throws leaves api_ null, so the next call asks the binding again and starts over.
JNIEnv* JniJavaBridge::Ready() {
    JNIEnv* env = nullptr;
    {
        std::lock_guard lock(readyMutex_);
        if (!api_) {
            const JniBinding binding = binding_();
            if (!binding.vm) throw engine::NotSupportedError("No Java VM is running");
            vm_ = binding.vm;
            env = EnvOfThisThread(vm_);
            auto api = std::make_unique<Api>();
            // Ends with this block. A natively attached thread has no return to Java that would
            // free its local references, so they would otherwise pile up until it detaches.
            LocalFrame frame(env, 8);
            // The JDK's own classes: a failure here is the VM's, not the app's.
            jclass object = env->FindClass("java/lang/Object");
            jclass classClass = env->FindClass("java/lang/Class");
            jclass throwable = env->FindClass("java/lang/Throwable");
            if (env->ExceptionCheck() || !object || !classClass || !throwable) {
                env->ExceptionClear();
                throw engine::JavaException("The Java VM has no core classes");
            }
            // These two come first because ThrowIfPending needs them to describe any later
            // failure.
            api->className = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
            api->message = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
            api->ThrowIfPending(env);
            jclass helper = binding.helperClass;
            if (!helper) {
                helper = env->FindClass(kHelperClass);
                api->ThrowIfPending(env);
            }
            api->findClass = env->GetStaticMethodID(helper, "findClass",
                                                    "(Ljava/lang/String;)Ljava/lang/Class;");
            api->getStaticField =
                env->GetStaticMethodID(helper, "getStaticField",
                                       "(Ljava/lang/Class;Ljava/lang/String;)Ljava/lang/Object;");
            api->call = env->GetStaticMethodID(
                helper, "call",
                "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
            api->text =
                env->GetStaticMethodID(helper, "text", "(Ljava/lang/Object;)Ljava/lang/String;");
            api->ThrowIfPending(env);
            // The bridge takes a reference of its own even when the binding supplied one, so the
            // destructor never deletes the binding's.
            api->helper = static_cast<jclass>(env->NewGlobalRef(helper));
            api->object = static_cast<jclass>(env->NewGlobalRef(object));
            if (!api->helper || !api->object) {
                throw engine::JavaException("java.lang.OutOfMemoryError: no global references");
            }
            // The last step: a non-null api_ means that every method ID and class is in place.
            api_ = api.release();
        } else {
            env = EnvOfThisThread(vm_);
        }
    }
    if (onReady_) {
        // The mutex is recursive because onReady_ calls the bridge, which enters Ready again on
        // this thread and finds prepared_ set. Other threads wait here until the preparation is
        // over.
        std::lock_guard lock(prepareMutex_);
        if (!prepared_) {
            prepared_ = true;  // the preparation's own calls come back here
            try {
                onReady_(*this);
            } catch (...) {
                // Lets the next call try the preparation again.
                prepared_ = false;
                throw;
            }
        }
    }
    return env;
}

// Turns a local reference into a handle that outlives the frame. Java's null becomes handle 0 and
// takes no entry. Numbers are not reused: if handle 1 is released, the next object still gets 2,
// so a stale handle is reported as unknown and does not name another object.
std::uint64_t JniJavaBridge::Keep(JNIEnv* env, jobject local, bool isClass) {
    if (!local) return 0;
    jobject global = env->NewGlobalRef(local);
    if (!global) throw engine::JavaException("java.lang.OutOfMemoryError: no global references");
    std::lock_guard lock(handlesMutex_);
    const std::uint64_t id = nextId_++;
    handles_.emplace(id, Entry{global, isClass});
    return id;
}

// A local reference to the handle's object, made under the lock so that a release on
// another thread cannot pull it away mid-call. The null handle is Java's null.
jobject JniJavaBridge::LocalOf(JNIEnv* env, std::uint64_t id, bool isClass) const {
    if (id == 0) return nullptr;
    std::lock_guard lock(handlesMutex_);
    const auto it = handles_.find(id);
    // Classes and objects share one table and one number series, so a handle of the wrong kind is
    // refused like an unknown one.
    if (it == handles_.end() || it->second.isClass != isClass) {
        throw engine::ArgumentError(std::string("Unknown Java ") + (isClass ? "class" : "object") +
                                    " handle " + std::to_string(id));
    }
    return env->NewLocalRef(it->second.ref);
}

// Releasing the null handle returns before Ready, so it cannot start a VM. Releasing a handle
// twice throws, as its entry is already gone.
void JniJavaBridge::Drop(std::uint64_t id, bool isClass) {
    if (id == 0) return;
    JNIEnv* env = Ready();
    jobject ref = nullptr;
    {
        std::lock_guard lock(handlesMutex_);
        const auto it = handles_.find(id);
        if (it == handles_.end() || it->second.isClass != isClass) {
            throw engine::ArgumentError(std::string("Unknown Java ") +
                                        (isClass ? "class" : "object") + " handle " +
                                        std::to_string(id));
        }
        ref = it->second.ref;
        // Once the entry is gone no other thread can look the reference up, so it can be deleted
        // outside the lock. A call already under way keeps the object alive through its own local
        // reference.
        handles_.erase(it);
    }
    env->DeleteGlobalRef(ref);
}

JavaClassHandle JniJavaBridge::FindClass(const std::string& className) {
    JNIEnv* env = Ready();
    LocalFrame frame(env, 2);
    jstring name = api_->String(env, className);
    jobject cls = env->CallStaticObjectMethod(api_->helper, api_->findClass, name);
    api_->ThrowIfPending(env);
    // Keep has to run before the frame closes, since cls is one of its local references.
    return JavaClassHandle{Keep(env, cls, true)};
}

JavaObjectHandle JniJavaBridge::GetStaticObjectField(JavaClassHandle cls,
                                                     const std::string& fieldName) {
    // Checked before Ready, so this mistake is reported without starting a VM. A field that holds
    // null is no error and gives the null handle.
    if (!cls) throw engine::ArgumentError("Reading field " + fieldName + " of the null class");
    JNIEnv* env = Ready();
    LocalFrame frame(env, 3);
    jobject owner = LocalOf(env, cls.id, true);
    jstring name = api_->String(env, fieldName);
    jobject value = env->CallStaticObjectMethod(api_->helper, api_->getStaticField, owner, name);
    api_->ThrowIfPending(env);
    return JavaObjectHandle{Keep(env, value, false)};
}

// Packs the arguments into an Object array for the helper's "call": text becomes a Java string, a
// handle its object, and the null handle a null element.
JavaObjectHandle JniJavaBridge::CallStatic(JavaClassHandle cls, const std::string& methodName,
                                           const std::vector<JavaArgument>& arguments) {
    if (!cls) throw engine::ArgumentError("Calling " + methodName + " on the null class");
    JNIEnv* env = Ready();
    // Three arguments ask for 3 + 4 = 7 references, and LocalFrame makes that 15.
    LocalFrame frame(env, arguments.size() + 4);
    jobject owner = LocalOf(env, cls.id, true);
    jstring name = api_->String(env, methodName);
    jobjectArray values =
        env->NewObjectArray(static_cast<jsize>(arguments.size()), api_->object, nullptr);
    api_->ThrowIfPending(env);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        jobject value = std::holds_alternative<std::string>(arguments[i])
                            ? api_->String(env, std::get<std::string>(arguments[i]))
                            : LocalOf(env, std::get<JavaObjectHandle>(arguments[i]).id, false);
        env->SetObjectArrayElement(values, static_cast<jsize>(i), value);
        api_->ThrowIfPending(env);
        // The array keeps the element alive, so the local reference can go at once.
        if (value) env->DeleteLocalRef(value);
    }
    jobject result = env->CallStaticObjectMethod(api_->helper, api_->call, owner, name, values);
    api_->ThrowIfPending(env);
    return JavaObjectHandle{Keep(env, result, false)};
}

// Accepts the null handle, unlike the calls that take a class, and passes it to the helper as
// null.
std::string JniJavaBridge::Text(JavaObjectHandle object) {
    JNIEnv* env = Ready();
    LocalFrame frame(env, 2);
    jobject value = LocalOf(env, object.id, false);
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(api_->helper, api_->text, value));
    api_->ThrowIfPending(env);
    return TextOf(env, text);
}

void JniJavaBridge::Release(JavaClassHandle cls) {
    Drop(cls.id, true);
}

void JniJavaBridge::Release(JavaObjectHandle object) {
    Drop(object.id, false);
}

// Counts classes and objects alike, but neither null results nor the bridge's own two class
// references.
std::size_t JniJavaBridge::LiveHandles() const {
    std::lock_guard lock(handlesMutex_);
    return handles_.size();
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input, as no character takes more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        char32_t cp = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // The lead byte gives the top bits and each following byte six more: C3 A9 starts as
            // 3, then (3 << 6) | 0x29 = 0xE9.
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            throw engine::ArgumentError("Not UTF-8 text at byte " + std::to_string(i));
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            // The bounds test comes first, so text cut off inside a character throws without a
            // read past its end. The error names the lead byte's position.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                throw engine::ArgumentError("Not UTF-8 text at byte " + std::to_string(i));
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The smallest code point for each number of extra bytes. C0 80 decodes to 0, below 0x80,
        // and is refused as an overlong form; encoded surrogates and values above 0x10FFFF are
        // refused too.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            throw engine::ArgumentError("Not UTF-8 text at byte " + std::to_string(i));
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

std::string Utf16ToUtf8(const char16_t* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t cp = text[i];
        // Joins a high surrogate with the low one after it: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. The extra step of i skips the low half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Replaces only the lone surrogate; the unit after it is still read on its own.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+FFFD, for one, becomes EF BF BD: its top 4 bits, then 6 and 6.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace platform
