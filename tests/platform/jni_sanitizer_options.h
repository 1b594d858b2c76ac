#pragma once

// What a process that runs a Java VM under the sanitizers needs; the app run by the tests
// gets the same through its environment.
inline constexpr const char* kJvmAsanOptions =
    "handle_segv=0:allow_user_segv_handler=1:detect_leaks=1";
inline constexpr const char* kJvmLsanOptions =
    "use_tls=0:print_suppressions=0:suppressions=" ADDON_SOURCE_DIR "/tests/platform/jvm.lsan.supp";
inline constexpr const char* kJvmTsanOptions =
    "handle_segv=0:suppressions=" ADDON_SOURCE_DIR "/tests/platform/jvm.tsan.supp";
