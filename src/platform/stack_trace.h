#pragma once

#include <string>

namespace platform {

// The calling thread's stack, one frame a line, as far as the binary's symbols tell.
std::string CurrentStackTrace();

}  // namespace platform
