#pragma once

#include <cstdint>

#include "common/enum_names.h"

namespace engine {
class TypeRegistry;
}

namespace app {

// Every page of the app, as X(Name, number); stored as a 32-bit signed integer. Templates
// store the number: a new page takes the next one, and none is renumbered.
#define APP_PAGE_LIST(X)    \
    X(Null, 0)              \
    X(StartLoading, 1)      \
    X(StartMenu, 2)         \
    X(Addons, 3)            \
    X(AddonInfo, 4)         \
    X(AddonMoreInfo, 5)     \
    X(AddonPreInstaller, 6) \
    X(AddonInstaller, 7)    \
    X(Settings, 8)          \
    X(Politics, 9)          \
    X(Instruction, 10)      \
    X(NoConnection, 11)

enum class Page : std::int32_t { APP_PAGE_LIST(APP_ENUMERATOR) };

const char* PageName(Page page);
void RegisterPageEnum(engine::TypeRegistry& registry);

}  // namespace app
