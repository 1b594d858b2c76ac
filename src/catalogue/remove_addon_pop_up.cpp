#include "catalogue/remove_addon_pop_up.h"

#include <utility>

#include "catalogue/catalogue_helpers.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace app {

void RemoveAddonPopUp::Describe(engine::TypeDescription<RemoveAddonPopUp>& d) {
    d.Field("questionText", &RemoveAddonPopUp::_questionText)
        .Field("confirmButton", &RemoveAddonPopUp::_confirmButton);
}

void RemoveAddonPopUp::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void RemoveAddonPopUp::OnCreate() {
    Wire(_confirmButton, "RemoveAddonPopUp.confirmButton", [this] { Confirm(); });
    ReportEscapes([this] {
        auto addon = catalogue_detail::RequireCurrentAddon("RemoveAddonPopUp");
        _questionText.Checked().SetText(catalogue_detail::MessageWithAddonName(
            Injected(_localization, "RemoveAddonPopUp"), kTable, kQuestionKey, *addon));
    });
}

void RemoveAddonPopUp::Confirm() {
    // Once: a second tap while the pop-up fades out removes nothing more.
    if (auto onConfirm = std::exchange(_onConfirm, nullptr)) onConfirm();
}

}  // namespace app
