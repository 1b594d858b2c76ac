#pragma once

#include <exception>
#include <string>

namespace platform {

// The engine error for a failed system call on `path`, chosen by errno.
// `operation` names what was attempted, for the texts that carry it.
std::exception_ptr FileErrorFromErrno(int errnum, const std::string& operation,
                                      const std::string& path);
[[noreturn]] void ThrowFileError(int errnum, const std::string& operation, const std::string& path);

// The text used for a full medium; the loaders look for "Disk full.".
std::string DiskFullMessage(const std::string& path);

}  // namespace platform
