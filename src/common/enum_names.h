#pragma once

#include <array>
#include <cstddef>
#include <utility>

// An enum written once, as a list macro of X(Name, number) rows numbered 0, 1, 2... in row
// order (stored numbers never change: a new value takes the next one):
//
//   #define APP_MOOD_LIST(X) X(Calm, 0) X(Angry, 1)
//   enum class Mood : std::int32_t { APP_MOOD_LIST(APP_ENUMERATOR) };
//
// The enum's body is the list and nothing else, and its names come from the same list:
// APP_ENUM_NAME_TABLE for the type registration, APP_ENUM_NAME_OF for the lookup. Both hold a
// switch over the list without a default, so a value written into the body by hand, with no
// row, leaves out a case and -Wswitch (an error in this build) stops the build.

#define APP_ENUMERATOR(name, number) name = number,

// The {name, value} table of enum E from its list, in row order; a constant expression.
#define APP_ENUM_NAME_TABLE(E, LIST)                                                         \
    ::app::NumberedInOrder([](E value_) {                                                    \
        using Enum_ = E;                                                                     \
        switch (value_) { LIST(APP_ENUM_LISTED_CASE_) }                                      \
        return ::std::to_array<::std::pair<const char*, Enum_>>({LIST(APP_ENUM_NAME_ROW_)}); \
    }(E{}))

// The name of `value`, of enum E with list LIST; `unknown` for a number outside the list.
#define APP_ENUM_NAME_OF(E, LIST, value, unknown)               \
    [](E value_) -> const char* {                               \
        using Enum_ = E;                                        \
        static_assert(APP_ENUM_NAME_TABLE(E, LIST).size() > 0); \
        switch (value_) { LIST(APP_ENUM_NAME_CASE_) }           \
        return unknown;                                         \
    }(value)

#define APP_ENUM_NAME_ROW_(name, number) {#name, Enum_::name},
#define APP_ENUM_LISTED_CASE_(name, number) \
    case Enum_::name:                       \
        break;
#define APP_ENUM_NAME_CASE_(name, number) \
    case Enum_::name:                     \
        return #name;

namespace app {

template <class E, std::size_t N>
using EnumNames = std::array<std::pair<const char*, E>, N>;

// The table as given, when row i holds value i; else the build fails here (a row out of
// order, a number skipped or used twice).
template <class E, std::size_t N>
consteval EnumNames<E, N> NumberedInOrder(EnumNames<E, N> names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(names[i].second) != i) {
            throw "an enum list numbers its rows 0, 1, 2... in order";
        }
    }
    return names;
}

// Registers the enum under the table's names, so authored data reads them. `registry` is an
// engine::TypeRegistry, left a template so that enum headers need not include it.
template <class Registry, class E, std::size_t N>
void RegisterEnumNames(Registry& registry, const EnumNames<E, N>& names) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        registry.template RegisterEnum<E>({names[I]...});
    }
    (std::make_index_sequence<N>{});
}

}  // namespace app
