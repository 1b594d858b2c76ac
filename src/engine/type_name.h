#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// The readable (demangled) name of a type, e.g. "app::PageOpener".
std::string DemangledName(const std::type_info& type);
std::string DemangledName(std::type_index type);
template <class T>
std::string TypeNameOf() {
    return DemangledName(typeid(T));
}

// "app::Page" -> "Page", for messages to authors.
std::string ShortTypeName(const std::string& name);

namespace detail {
template <class T>
inline constexpr bool IsSharedPtr = false;
template <class T>
inline constexpr bool IsSharedPtr<std::shared_ptr<T>> = true;
}  // namespace detail

}  // namespace engine
