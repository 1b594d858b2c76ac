# The bridge against a real Java VM, and the Android build checks. The VM runs with
# -Xcheck:jni; a "WARNING in native method" line fails the test.
file(GLOB_RECURSE ADDON_TEST_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/java/*.java)
set(ADDON_TEST_JAVA_CLASSES ${CMAKE_BINARY_DIR}/java/tests)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/java/tests.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ADDON_TEST_JAVA_CLASSES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ADDON_TEST_JAVA_CLASSES}
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 8 -Xlint:all,-options -Werror -encoding UTF-8
          -cp ${ADDON_JAVA_CLASSES} -d ${ADDON_TEST_JAVA_CLASSES} ${ADDON_TEST_JAVA}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/java/tests.stamp
  DEPENDS ${ADDON_TEST_JAVA} ${CMAKE_BINARY_DIR}/java/desktop.stamp
  COMMENT "Compiling the Java test helpers"
  VERBATIM)
add_custom_target(addon_test_java ALL DEPENDS ${CMAKE_BINARY_DIR}/java/tests.stamp)
add_dependencies(addon_test_java addon_java)

file(GLOB ADDON_JNI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/jni_*.cpp)
add_executable(test_jni ${ADDON_JNI_TEST_SOURCES})
target_link_libraries(test_jni PRIVATE addon_test_support)
target_precompile_headers(test_jni REUSE_FROM ${ADDON_TEST_PCH_OWNER})
# With the precompiled headers GCC 12 sees a false out-of-bounds copy in its long chains of
# std::string + literal (-Warray-bounds); without them it does not.
# They stay out of the batches too, which share the precompiled headers.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/platform/jni_app_run_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/jni_phone_services_test.cpp
  TARGET_DIRECTORY test_jni PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
addon_test_unity(test_jni)
target_compile_definitions(test_jni PRIVATE
  ADDON_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets"
  ADDON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ADDON_APP_BINARY="$<TARGET_FILE:addon-installer>"
  ADDON_JAVA_CLASSES="${ADDON_JAVA_CLASSES}"
  ADDON_TEST_JAVA_CLASSES="${ADDON_TEST_JAVA_CLASSES}")
add_dependencies(test_jni addon-installer addon_test_java)

# Under the sanitizers the VM's own faults and allocations are left to it: see
# jni_sanitizer_options.cpp (the binary's defaults; the discovery script passes only one
# environment entry).
gtest_discover_tests(test_jni DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
             ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
             FAIL_REGULAR_EXPRESSION "WARNING in native method|WARNING: JNI")

# The path to the phone build, checked with what a desktop has (scripts/android).
get_filename_component(ADDON_JDK_BIN ${Java_JAVAC_EXECUTABLE} DIRECTORY)
set(ADDON_ANDROID_TYPES
  ${PROJECT_SOURCE_DIR}/build/tools/node_modules/@nativescript/types-android/lib/android/android-platform-21-37-merged.d.ts)
set(ADDON_ANDROID_MIN_API 21)
set(ADDON_API_CHECK node ${PROJECT_SOURCE_DIR}/scripts/android/check-api-levels.js
  --types ${ADDON_ANDROID_TYPES} --min-api ${ADDON_ANDROID_MIN_API} --javap ${ADDON_JDK_BIN}/javap
  --skip com/addoninstaller/desktop/ --skip org/libsdl/)
add_test(NAME AndroidApi.AppJavaFitsTheMinimumLevel
  COMMAND ${ADDON_API_CHECK} --classes ${ADDON_JAVA_CLASSES})
# The check itself: a stand-in member too new and one the platform lacks must both fail it.
set(ADDON_API_FIXTURE ${CMAKE_BINARY_DIR}/java/api-fixture)
file(GLOB_RECURSE ADDON_API_FIXTURE_JAVA ${CMAKE_CURRENT_SOURCE_DIR}/platform/java-api-fixture/*.java)
string(JOIN " " ADDON_API_CHECK_TEXT ${ADDON_API_CHECK})
string(JOIN " " ADDON_API_FIXTURE_TEXT ${ADDON_API_FIXTURE_JAVA})
add_test(NAME AndroidApi.TheCheckCatchesNewAndMissingMembers
  COMMAND bash -c "rm -rf ${ADDON_API_FIXTURE} && ${Java_JAVAC_EXECUTABLE} --release 8 -d ${ADDON_API_FIXTURE} ${ADDON_API_FIXTURE_TEXT} && ! ${ADDON_API_CHECK_TEXT} --classes ${ADDON_API_FIXTURE} > ${ADDON_API_FIXTURE}.out; cat ${ADDON_API_FIXTURE}.out; grep -q 'FAIL android.content.Intent.getIdentifier(): needs API 29' ${ADDON_API_FIXTURE}.out && grep -q 'FAIL android.content.Intent.openEverything(): not in the Android API' ${ADDON_API_FIXTURE}.out && grep -q 'used by com.addoninstaller.UsesTooNew' ${ADDON_API_FIXTURE}.out && grep -q 'FAIL android.content.Intent.setAction(string): returns void, the platform.s returns android.content.Intent' ${ADDON_API_FIXTURE}.out && grep -q 'FAIL android.content.Intent.setType(string): static here, an instance member on the platform' ${ADDON_API_FIXTURE}.out && grep -q 'FAIL com.addoninstaller.UsesTooNew: a lambda or method reference (invokedynamic)' ${ADDON_API_FIXTURE}.out")
add_test(NAME AndroidPackage.LinksAlignsSignsAndVerifies
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/android/check-apk ${CMAKE_BINARY_DIR}/android-package
          ${PROJECT_SOURCE_DIR} ${ADDON_JAVA_CLASSES} ${ADDON_JDK_BIN}/javap)
# The manifest's classes: a misspelt activity, a provider that is no provider and an activity
# that is no activity must fail the check; the shipped manifest passes it above.
set(ADDON_MANIFEST_FIXTURE ${CMAKE_BINARY_DIR}/android-manifest-fixture)
set(ADDON_MANIFEST_CHECK node ${PROJECT_SOURCE_DIR}/scripts/android/check-manifest-classes.js
  --classes ${ADDON_JAVA_CLASSES} --javap ${ADDON_JDK_BIN}/javap --manifest)
string(JOIN " " ADDON_MANIFEST_CHECK_TEXT ${ADDON_MANIFEST_CHECK})
set(ADDON_MANIFEST_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/platform/manifest-fixture)
add_test(NAME AndroidPackage.TheManifestCheckCatchesMissingAndWrongClasses
  COMMAND bash -c "rm -rf ${ADDON_MANIFEST_FIXTURE} && mkdir -p ${ADDON_MANIFEST_FIXTURE} && cd ${ADDON_MANIFEST_FIXTURE} && ! ${ADDON_MANIFEST_CHECK_TEXT} ${ADDON_MANIFEST_FIXTURES}/misspelt-activity.xml > misspelt.out; ! ${ADDON_MANIFEST_CHECK_TEXT} ${ADDON_MANIFEST_FIXTURES}/wrong-bases.xml > bases.out; cat misspelt.out bases.out; grep -q 'no compiled class com.addoninstaller.AppActivty' misspelt.out && grep -q '1 of 2 named classes passed' misspelt.out && grep -q 'com.addoninstaller.ContentOpener -> java.lang.Object does not extend android.content.ContentProvider' bases.out && grep -q 'com.addoninstaller.AddonFileProvider -> android.content.ContentProvider -> java.lang.Object does not extend android.app.Activity' bases.out && grep -q '1 of 3 named classes passed' bases.out")
# Only where the flags are the plain build's: a sanitizer build adds nothing to this check.
if(NOT ADDON_SANITIZE AND NOT ADDON_TSAN)
  add_test(NAME AndroidToolchain.EveryAppFileBuildsWithClangAndLibcxx
    COMMAND node ${PROJECT_SOURCE_DIR}/scripts/android/check-libcxx.js ${CMAKE_BINARY_DIR}
            ${PROJECT_SOURCE_DIR} clang++-16)
  # A clean build checks every file once; a rerun only what changed.
  # Started first: it is the suite's longest single test and would otherwise run alone at
  # the end.
  set_tests_properties(AndroidToolchain.EveryAppFileBuildsWithClangAndLibcxx PROPERTIES
    TIMEOUT 1800 COST 100000)
endif()
