/*
 * Turns compiler type names into readable ones: Demangle does the work for both DemangledName
 * overloads, and ShortTypeName then strips the enclosing scopes.
 */
#include "engine/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled text when demangling fails. The copy is made before the buffer,
    // which __cxa_demangle allocates with malloc, is freed.
    std::string result = status == 0 && name ? name : mangled;
    std::free(name);
    return result;
}

}  // namespace

std::string DemangledName(const std::type_info& type) {
    return Demangle(type.name());
}
std::string DemangledName(std::type_index type) {
    return Demangle(type.name());
}

std::string ShortTypeName(const std::string& name) {
    // Skip template arguments when looking for the last scope.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2;
    }
    return name.substr(start);
}

}  // namespace engine
