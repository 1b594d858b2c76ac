#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "engine/type_registry.h"

namespace app {

// An enum's names, written once: the name lookup and the type registration both read it.
// Rows go in value order, starting at 0 (see NamesEveryValueUpTo).
template <class E, std::size_t N>
using EnumNames = std::array<std::pair<const char*, E>, N>;

// The name of `value`, else `unknown`.
template <class E, std::size_t N>
constexpr const char* NameOf(const EnumNames<E, N>& names, E value, const char* unknown) {
    for (const auto& [name, v] : names) {
        if (v == value) return name;
    }
    return unknown;
}

// Row i holds value i and `last` has the last row: a static_assert on it catches an enumerator
// added without its name.
template <class E, std::size_t N>
constexpr bool NamesEveryValueUpTo(const EnumNames<E, N>& names, E last) {
    if (N != static_cast<std::size_t>(last) + 1) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(names[i].second) != i) return false;
    }
    return true;
}

// Registers the enum under the same names, so authored data reads them.
template <class E, std::size_t N>
void RegisterEnumNames(engine::TypeRegistry& registry, const EnumNames<E, N>& names) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        registry.RegisterEnum<E>({names[I]...});
    }
    (std::make_index_sequence<N>{});
}

}  // namespace app
