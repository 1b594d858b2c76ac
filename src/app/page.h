#pragma once

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace app {

// Every page of the app; stored as a 32-bit signed integer.
enum class Page : std::int32_t {
    Null = 0,
    StartLoading = 1,
    StartMenu = 2,
    Addons = 3,
    AddonInfo = 4,
    AddonMoreInfo = 5,
    AddonPreInstaller = 6,
    AddonInstaller = 7,
    Settings = 8,
    Politics = 9,
    Instruction = 10,
    NoConnection = 11,
};

const char* PageName(Page page);
void RegisterPageEnum(engine::TypeRegistry& registry);

}  // namespace app
