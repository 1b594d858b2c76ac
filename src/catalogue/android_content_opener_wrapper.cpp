/*
 * Calls a static Java method with the running Activity and a file path. OpenContent gets its
 * handles from AJC and Context, which fetch them through the bridge and cache them in statics, so
 * a bridge must be set first.
 */
#include "catalogue/android_content_opener_wrapper.h"

#include "engine/errors.h"

namespace app {

platform::JavaBridge* AndroidContentOpenerWrapper::s_bridge = nullptr;
platform::JavaClassHandle AndroidContentOpenerWrapper::m_ajc{};
platform::JavaObjectHandle AndroidContentOpenerWrapper::m_context{};

void AndroidContentOpenerWrapper::SetJavaBridge(platform::JavaBridge* bridge) {
    s_bridge = bridge;
    m_ajc = {};
    m_context = {};
}

platform::JavaBridge& AndroidContentOpenerWrapper::Bridge() {
    if (!s_bridge) throw engine::NullReferenceError("No Java bridge is set for the content opener");
    return *s_bridge;
}

void AndroidContentOpenerWrapper::OpenContent(const std::string& filePath) {
    const auto cls = AJC();
    const auto context = Context();
    Bridge().CallStatic(cls, kOpenContentMethod, {context, filePath});
}

platform::JavaClassHandle AndroidContentOpenerWrapper::AJC() {
    // Assigned only after FindClass returns, so a throw leaves the cache empty and the next call
    // tries again.
    if (!m_ajc) m_ajc = Bridge().FindClass(kContentOpenerClass);
    return m_ajc;
}

platform::JavaObjectHandle AndroidContentOpenerWrapper::Context() {
    if (m_context) return m_context;
    auto& bridge = Bridge();
    const auto activityClass = bridge.FindClass(kActivityClass);
    platform::JavaObjectHandle activity;
    // The class handle serves only this one read, so it is released on success and on failure
    // alike, while the Activity handle is kept.
    try {
        activity = bridge.GetStaticObjectField(activityClass, kCurrentActivityField);
    } catch (...) {
        bridge.Release(activityClass);
        throw;
    }
    bridge.Release(activityClass);
    m_context = activity;
    return m_context;
}

}  // namespace app
