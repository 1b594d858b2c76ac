/*
 * Fills the registry by handing it to one registration function per area. No type is named here: a
 * new type belongs in its own area's function, and only a new area needs another call in this
 * list.
 */
#include "register_all_types.h"

#include "ads/admob/register_admob_types.h"
#include "ads/register_ads_types.h"
#include "app/register_app_types.h"
#include "catalogue/register_catalogue_types.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_types.h"
#include "gameplay/register_gameplay_types.h"
#include "settings/register_settings_types.h"

namespace app {

void RegisterAllTypes(engine::TypeRegistry& registry) {
    engine::RegisterEngineTemplateTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterUiTypes(registry);
    RegisterAdsTypes(registry);
    RegisterAdmobTypes(registry);
    RegisterAppTypes(registry);
    RegisterSettingsTypes(registry);
    RegisterCatalogueTypes(registry);
    RegisterGameplayTypes(registry);
}

}  // namespace app
