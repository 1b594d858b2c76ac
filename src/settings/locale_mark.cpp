/*
 * Keeps a mark object visible exactly while the selected locale's code equals its own. OnCreate
 * subscribes to locale changes and refreshes once for the current state, later changes refresh
 * again, and OnDestroy unsubscribes. Inject must come before OnCreate.
 */
#include "settings/locale_mark.h"

#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace app {

void LocaleMark::Describe(engine::TypeDescription<LocaleMark>& d) {
    d.Field("localeCode", &LocaleMark::_localeCode).Field("mark", &LocaleMark::_mark);
}

void LocaleMark::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void LocaleMark::OnCreate() {
    if (!_mark) throw engine::NullReferenceError("LocaleMark.mark is not set");
    engine::Ref<LocaleMark> self(this);
    _listener = Injected(_localization, "LocaleMark")
                    .AddLocaleChangedListener([self](const platform::Locale&) {
                        if (auto* mark = self.Get()) mark->Refresh();
                    });
    Refresh();
}

void LocaleMark::OnDestroy() {
    // Zero means no listener was added, so destruction before OnCreate removes nothing.
    if (_localization && _listener) _localization->RemoveLocaleChangedListener(_listener);
    _listener = 0;
}

void LocaleMark::Refresh() {
    const auto& localization = Injected(_localization, "LocaleMark");
    // The && reads the selected locale only once localization is initialized; until then the mark
    // is hidden.
    SetShown(_mark,
             localization.IsInitialized() && localization.SelectedLocale().code == _localeCode);
}

}  // namespace app
