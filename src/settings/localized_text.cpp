/*
 * Writes a string table entry into the Text on the same object and rewrites it when the locale or
 * the key changes. Nothing is looked up until localization is initialized: OnCreate either
 * refreshes at once or leaves that to a waiting coroutine. OnDestroy drops the locale listener.
 */
#include "settings/localized_text.h"

#include "common/injected.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"

namespace app {

void LocalizedText::Describe(engine::TypeDescription<LocalizedText>& d) {
    d.Field("table", &LocalizedText::_table).Field("key", &LocalizedText::_key);
}

void LocalizedText::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void LocalizedText::OnCreate() {
    platform::Localization& localization = Injected(_localization, "LocalizedText");
    // The listener captures a Ref instead of this, so a call that comes after the component is
    // gone does nothing.
    engine::Ref<LocalizedText> self(this);
    _listener = localization.AddLocaleChangedListener([self](const platform::Locale&) {
        if (auto* text = self.Get()) text->Refresh();
    });
    if (localization.IsInitialized()) {
        Refresh();
    } else {
        RefreshWhenReady().Forget();
    }
}

void LocalizedText::OnDestroy() {
    if (_localization && _listener) _localization->RemoveLocaleChangedListener(_listener);
    _listener = 0;
}

engine::Task<void> LocalizedText::RefreshWhenReady() {
    platform::Localization& localization = Injected(_localization, "LocalizedText");
    co_await engine::WaitUntil([&localization] { return localization.IsInitialized(); });
    if (IsLive()) Refresh();
}

void LocalizedText::SetKey(std::string key) {
    _key = std::move(key);
    auto& localization = Injected(_localization, "LocalizedText");
    // Before initialization only the key is stored; the coroutine started in OnCreate reads _key
    // after its wait and so shows the newest one.
    if (localization.IsInitialized()) Refresh();
}

void LocalizedText::Refresh() {
    auto* text = GetComponent<engine::Text>();
    if (!text) throw engine::NullReferenceError("LocalizedText needs a Text on its object");
    text->SetText(Injected(_localization, "LocalizedText").Get(_table, _key));
}

}  // namespace app
