// The sanitizers' defaults for this binary: the Java VM takes SIGSEGV on purpose (its own
// handler must run), keeps its allocations to the end, and its thread-local areas point into
// reserved space that the leak scan cannot read. The suppression files name only the VM's
// libraries (and glib's thread-local allocation, which the scan then misses).
#include "jni_sanitizer_options.h"

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return kJvmAsanOptions;
}

__attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return kJvmLsanOptions;
}

__attribute__((used, visibility("default"))) const char* __tsan_default_options() {
    return kJvmTsanOptions;
}
}
