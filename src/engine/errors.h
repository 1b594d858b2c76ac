#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Every error the engine, the platform and the app raise derives from Error.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    // The type name as the log and the analytics reports show it.
    virtual const char* TypeName() const noexcept { return "Error"; }
};

#define ENGINE_DEFINE_ERROR(Name, Base)                                  \
    class Name : public Base {                                           \
      public:                                                            \
        using Base::Base;                                                \
        const char* TypeName() const noexcept override { return #Name; } \
    };

ENGINE_DEFINE_ERROR(ArgumentError, Error)
ENGINE_DEFINE_ERROR(KeyNotFoundError, Error)
ENGINE_DEFINE_ERROR(NullReferenceError, Error)
ENGINE_DEFINE_ERROR(InvalidCastError, Error)
ENGINE_DEFINE_ERROR(IndexError, Error)
ENGINE_DEFINE_ERROR(NotSupportedError, Error)
ENGINE_DEFINE_ERROR(JavaException, Error)
ENGINE_DEFINE_ERROR(HttpRequestError, Error)
ENGINE_DEFINE_ERROR(WebError, Error)
ENGINE_DEFINE_ERROR(IoError, Error)
ENGINE_DEFINE_ERROR(FileNotFoundError, IoError)
ENGINE_DEFINE_ERROR(DirectoryNotFoundError, IoError)
ENGINE_DEFINE_ERROR(AccessDeniedError, Error)
ENGINE_DEFINE_ERROR(OperationCanceled, Error)
ENGINE_DEFINE_ERROR(TemplateError, Error)

#undef ENGINE_DEFINE_ERROR

// "Type: message" for any exception, ours or the standard library's.
std::string DescribeError(const std::exception& e);
std::string DescribeError(std::exception_ptr e);

// `text` cut to about `maxBytes` at a character boundary, saying how much was left out, so an
// error about a huge value stays one readable line.
std::string Shortened(std::string_view text, std::size_t maxBytes = 160);

}  // namespace engine
