#pragma once

#include <dlfcn.h>

namespace engine {

// Reads `name` from a library opened with dlopen into the function pointer `out`.
template <class F>
bool BindSymbol(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(lib, name));
    return out != nullptr;
}

}  // namespace engine
