#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Where a test keeps files for a person to look at after the run (screenshots of a walk):
// <build folder>/e2e-output/<run>/<name>, made empty. <run> is the start time and process id of
// the ctest that runs the test (of the test itself when run by hand), so the tests of one ctest
// run share it and no other run, here or in another build, writes or empties it.
std::filesystem::path KeptOutputDir(const std::string& name);

}  // namespace testing_support
