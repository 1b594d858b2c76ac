// The main of every test binary: GoogleTest with gMock, and the process-wide holders emptied
// before and after each test, so no test sees another's services (a binary runs many tests
// in one process when started by hand).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "process_wide_holders.h"

namespace {

class ProcessWideHoldersReset : public ::testing::EmptyTestEventListener {
  public:
    // Before the fixture is made and after it is gone.
    void OnTestStart(const ::testing::TestInfo&) override { app::ResetProcessWideHolders(); }
    void OnTestEnd(const ::testing::TestInfo&) override { app::ResetProcessWideHolders(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessWideHoldersReset);
    return RUN_ALL_TESTS();
}
