#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace platform {

struct DesktopJavaVmOptions {
    std::string classpath;                // folders and jars, ':'-separated
    std::vector<std::string> jvmOptions;  // more VM options, e.g. "-Xcheck:jni"
};

// The process's one Java VM (a JVM rule). The first call loads libjvm (only then: a run
// without Java never maps it) and starts the VM on a thread of its own; every call waits for
// it and returns it. A later call with other options throws engine::ArgumentError, since the
// running VM cannot change; a VM that could not start throws engine::NotSupportedError with
// the reason, to every caller. Never destroyed: it ends with the process.
JavaVM* DesktopJavaVm(const DesktopJavaVmOptions& options);

// Starts the VM in the background and returns at once; DesktopJavaVm then waits for it.
void StartDesktopJavaVm(const DesktopJavaVmOptions& options);

// The libjvm the desktop loads: $JAVA_HOME's when set, else the build's JDK.
std::string DesktopJvmLibrary();

}  // namespace platform
