#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
    int exitCode = -1;   // -1 when it did not start or did not exit by itself
    std::string output;  // standard output and error together
};

// Runs `command` through the shell and waits for it, collecting what it prints.
CommandResult RunCommand(const std::string& command);

}  // namespace testing_support
