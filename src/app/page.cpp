/*
 * Takes both the name lookup and the registered names from APP_PAGE_LIST, so a page added there
 * reaches both.
 */
#include "app/page.h"

#include "engine/type_registry.h"

namespace app {

const char* PageName(Page page) {
    return APP_ENUM_NAME_OF(Page, APP_PAGE_LIST, page, "Unknown");
}

void RegisterPageEnum(engine::TypeRegistry& registry) {
    static constexpr auto kPageNames = APP_ENUM_NAME_TABLE(Page, APP_PAGE_LIST);
    RegisterEnumNames(registry, kPageNames);
}

}  // namespace app
