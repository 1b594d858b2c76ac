/*
 * Keeps one table of page names and uses it both ways: to turn a value into text for messages, and
 * to give the type registry the names that authored data uses.
 */
#include "app/page.h"

#include "common/enum_names.h"
#include "engine/type_registry.h"

namespace app {

namespace {

constexpr auto kPageNames = std::to_array<std::pair<const char*, Page>>({
    {"Null", Page::Null},
    {"StartLoading", Page::StartLoading},
    {"StartMenu", Page::StartMenu},
    {"Addons", Page::Addons},
    {"AddonInfo", Page::AddonInfo},
    {"AddonMoreInfo", Page::AddonMoreInfo},
    {"AddonPreInstaller", Page::AddonPreInstaller},
    {"AddonInstaller", Page::AddonInstaller},
    {"Settings", Page::Settings},
    {"Politics", Page::Politics},
    {"Instruction", Page::Instruction},
    {"NoConnection", Page::NoConnection},
});
// Checks the table against the enum at compile time. A page added after NoConnection must also
// become the bound here, or it is left out of the check.
static_assert(NamesEveryValueUpTo(kPageNames, Page::NoConnection));

}  // namespace

const char* PageName(Page page) {
    return NameOf(kPageNames, page, "Unknown");
}

void RegisterPageEnum(engine::TypeRegistry& registry) {
    RegisterEnumNames(registry, kPageNames);
}

}  // namespace app
