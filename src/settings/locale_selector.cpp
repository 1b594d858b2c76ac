/*
 * Turns a tap on a language button into a locale change, matching buttons to locales by index.
 * SetLocale lets one change through at a time and starts a coroutine that waits for localization
 * to initialize, checks the index and selects the locale.
 */
#include "settings/locale_selector.h"

#include <string>

#include "common/injected.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

void LocaleSelector::Describe(engine::TypeDescription<LocaleSelector>& d) {
    d.Field("languageButtons", &LocaleSelector::_languageButtons);
}

void LocaleSelector::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void LocaleSelector::OnCreate() {
    // The list may still be empty here, so its size is read only after the wait in
    // SetLocaleRoutine.
    _availableLocales = &Injected(_localization, "LocaleSelector").AvailableLocales();
}

void LocaleSelector::OnFirstFrame() {
    for (std::size_t i = 0; i < _languageButtons.size(); ++i) {
        // Captured by value, so each listener keeps its own index: the third button sends 2.
        const int localeId = static_cast<int>(i);
        _languageButtons[i].Checked().AddListener([this, localeId] { SetLocale(localeId); });
    }
}

void LocaleSelector::SetLocale(int localeId) {
    if (!_canChange) return;  // the tap is dropped
    SetLocaleRoutine(localeId).Forget();
}

engine::Task<void> LocaleSelector::SetLocaleRoutine(int localeId) {
    // Cleared before the wait, so SetLocale turns away taps that arrive during it.
    _canChange = false;
    platform::Localization& localization = Injected(_localization, "LocaleSelector");
    co_await localization.Initialize();
    const auto& locales = *_availableLocales;
    // With 3 locales, 0 to 2 pass and 3 throws. The negative test comes first because the cast
    // would turn -1 into a huge number.
    if (localeId < 0 || static_cast<std::size_t>(localeId) >= locales.size()) {
        // Authoring error: more buttons than locales. The selector stays closed.
        throw engine::IndexError("Index was out of range: locale " + std::to_string(localeId) +
                                 " of " + std::to_string(locales.size()));
    }
    localization.SetSelectedLocale(locales[static_cast<std::size_t>(localeId)]);
    _canChange = true;
}

}  // namespace app
