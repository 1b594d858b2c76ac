#include "app/page.h"

#include "engine/type_registry.h"

namespace app {

const char* PageName(Page page) {
    switch (page) {
        case Page::Null:
            return "Null";
        case Page::StartLoading:
            return "StartLoading";
        case Page::StartMenu:
            return "StartMenu";
        case Page::Addons:
            return "Addons";
        case Page::AddonInfo:
            return "AddonInfo";
        case Page::AddonMoreInfo:
            return "AddonMoreInfo";
        case Page::AddonPreInstaller:
            return "AddonPreInstaller";
        case Page::AddonInstaller:
            return "AddonInstaller";
        case Page::Settings:
            return "Settings";
        case Page::Politics:
            return "Politics";
        case Page::Instruction:
            return "Instruction";
        case Page::NoConnection:
            return "NoConnection";
    }
    return "Unknown";
}

void RegisterPageEnum(engine::TypeRegistry& registry) {
    registry.RegisterEnum<Page>({{"Null", Page::Null},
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
                                 {"NoConnection", Page::NoConnection}});
}

}  // namespace app
