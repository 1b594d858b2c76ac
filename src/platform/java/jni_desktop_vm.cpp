#include "platform/java/jni_desktop_vm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/errors.h"

#ifndef ADDON_JVM_LIBRARY
#define ADDON_JVM_LIBRARY "libjvm.so"
#endif

namespace platform {

namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

struct VmState {
    std::mutex mutex;
    bool started = false;
    std::string classpath;
    std::vector<std::string> jvmOptions;
    std::shared_future<JavaVM*> vm;
};

VmState& State() {
    static auto* state = new VmState;  // outlives every static user at exit
    return *state;
}

JavaVM* CreateVm(const DesktopJavaVmOptions& options) {
    const std::string library = DesktopJvmLibrary();
    void* lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = ::dlerror();
        throw engine::NotSupportedError("The Java VM library could not be loaded: " +
                                        std::string(why ? why : library));
    }
    auto create = reinterpret_cast<CreateJavaVm>(::dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) throw engine::NotSupportedError(library + " has no JNI_CreateJavaVM");

    // -Xrs: the app keeps its own handling of interrupt and terminate signals.
    // -XX:-UsePerfData: no hsperfdata_<user>/<pid> file in the temporary folder (a VM that is
    // never destroyed leaves it behind), and no VM thread that changes the process's working
    // directory while the app's main thread may be opening files.
    std::vector<std::string> texts{"-Djava.class.path=" + options.classpath, "-Xrs",
                                   "-XX:-UsePerfData"};
    texts.insert(texts.end(), options.jvmOptions.begin(), options.jvmOptions.end());
    std::vector<JavaVMOption> vmOptions;
    for (auto& text : texts) vmOptions.push_back({text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        throw engine::NotSupportedError("The Java VM did not start (JNI error " +
                                        std::to_string(result) + ")");
    }
    // The starting thread ends here; callers attach their own.
    vm->DetachCurrentThread();
    return vm;
}

void Launch(VmState& state, const DesktopJavaVmOptions& options) {
    if (state.started) {
        if (state.classpath != options.classpath || state.jvmOptions != options.jvmOptions) {
            throw engine::ArgumentError("The Java VM already runs with classpath '" +
                                        state.classpath + "'; it cannot change");
        }
        return;
    }
    state.started = true;
    state.classpath = options.classpath;
    state.jvmOptions = options.jvmOptions;
    auto task =
        std::make_shared<std::packaged_task<JavaVM*()>>([options] { return CreateVm(options); });
    state.vm = task->get_future().share();
    // Its own thread: the VM wants one with a normal stack, and the app's start goes on.
    std::thread([task] { (*task)(); }).detach();
}

}  // namespace

std::string DesktopJvmLibrary() {
    namespace fs = std::filesystem;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        const fs::path candidate = fs::path(home) / "lib" / "server" / "libjvm.so";
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate.string();
    }
    return ADDON_JVM_LIBRARY;
}

void StartDesktopJavaVm(const DesktopJavaVmOptions& options) {
    VmState& state = State();
    std::lock_guard lock(state.mutex);
    Launch(state, options);
}

JavaVM* DesktopJavaVm(const DesktopJavaVmOptions& options) {
    VmState& state = State();
    std::shared_future<JavaVM*> vm;
    {
        std::lock_guard lock(state.mutex);
        Launch(state, options);
        vm = state.vm;
    }
    return vm.get();
}

}  // namespace platform
