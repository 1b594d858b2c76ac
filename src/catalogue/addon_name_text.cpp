/*
 * Writes the chosen add-on's localized name, looked up as its key plus "Name", into the Text
 * beside it, once, on creation.
 */
#include "catalogue/addon_name_text.h"

#include "catalogue/addon_data.h"
#include "common/injected.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app {

void AddonNameText::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void AddonNameText::OnCreate() {
    auto* text = GetComponent<engine::Text>();
    if (!text) throw engine::NullReferenceError("AddonNameText needs a Text on its object");
    const auto addon = CurrentAddonContainer::CurrentAddon();
    // Nothing chosen leaves the Text untouched, while a missing Text throws even then.
    if (!addon) return;
    text->SetText(
        Injected(_localization, "AddonNameText").Get(kAddonDataTable, addon->Key + "Name"));
}

}  // namespace app
