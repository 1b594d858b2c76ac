/*
 * Serves texts from tables in memory, looked up by selected locale, table and key. Until
 * initialisation is done, the list of available locales stays empty and Get reports a missing
 * translation, even for texts already set.
 */
#include "support/fakes/fake_localization.h"

#include "engine/errors.h"

namespace fakes {

FakeLocalization::FakeLocalization()
    : locales_{{"en", "English"}, {"ru", "Русский"}}, selected_{"en", "English"} {}

engine::Task<void> FakeLocalization::Initialize() {
    ++initializeCalls_;
    if (!manual_) initialized_ = true;
    if (initialized_ && available_.empty()) available_ = locales_;
    // Goes straight on when initialised; otherwise the routine is parked in waiting_ for
    // CompleteInitialization.
    co_await InitAwaiter{this};
}

void FakeLocalization::CompleteInitialization() {
    if (initialized_) return;
    initialized_ = true;
    available_ = locales_;
    // The state is set before anyone resumes, so resumed code sees the locales. Taking the list
    // out first, with the early return above, resumes each routine just once.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto h : waiting) h.resume();
}

void FakeLocalization::SetLocales(std::vector<platform::Locale> locales) {
    locales_ = std::move(locales);
    if (initialized_) available_ = locales_;
    // Changes the selection without raising an event or recording it.
    if (!locales_.empty()) selected_ = locales_.front();
}

void FakeLocalization::SetSelectedLocale(const platform::Locale& locale) {
    for (const auto& l : locales_) {
        if (l.code != locale.code) continue;
        selections_.push_back(l.code);
        // Choosing the current locale is recorded but raises no event.
        if (selected_.code == l.code) return;
        // Set before the event, so handlers that ask for the selected locale get the new one.
        selected_ = l;
        RaiseLocaleChanged(l);
        return;
    }
    throw engine::ArgumentError("Locale '" + locale.code + "' is not available");
}

void FakeLocalization::SetString(const std::string& locale, const std::string& table,
                                 const std::string& key, const std::string& text) {
    strings_[locale][table][key] = text;
}

std::string FakeLocalization::Get(const std::string& table, const std::string& key,
                                  const platform::LocalizationArguments& arguments) const {
    lookups_.push_back(table + "/" + key);
    auto l = strings_.find(selected_.code);
    if (!initialized_ || l == strings_.end()) return MissingTranslation(table, key);
    auto t = l->second.find(table);
    if (t == l->second.end()) return MissingTranslation(table, key);
    auto e = t->second.find(key);
    if (e == t->second.end()) return MissingTranslation(table, key);
    std::string text = e->second;
    for (const auto& [name, value] : arguments) {
        const std::string placeholder = "{" + name + "}";
        // The search goes on behind the inserted value, so a value containing its own placeholder
        // cannot loop forever. In "{n} of {n}" with "10", the first hit is at 0 and the search
        // resumes at 2.
        for (auto pos = text.find(placeholder); pos != std::string::npos;
             pos = text.find(placeholder, pos + value.size())) {
            text.replace(pos, placeholder.size(), value);
        }
    }
    return text;
}

}  // namespace fakes
