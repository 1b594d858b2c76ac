#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/task.h"

namespace platform {

struct Locale {
    std::string code;  // e.g. "en", "ru", "pt-BR"
    std::string name;  // the language's own name, e.g. "Русский"
    friend bool operator==(const Locale&, const Locale&) = default;
};

using LocalizationArguments = std::map<std::string, std::string>;

// String tables per locale. Lookups before initialisation has finished, or of a missing
// table or entry, return "No translation found for '<key>' in <table>".
class Localization {
  public:
    using LocaleChangedHandler = std::function<void(const Locale&)>;

    virtual ~Localization() = default;

    // Loads the locale list and picks the start locale. Calling it again awaits the same
    // initialisation.
    virtual engine::Task<void> Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // A live list: empty until initialised, then filled in place and never reordered.
    virtual const std::vector<Locale>& AvailableLocales() const = 0;
    virtual Locale SelectedLocale() const = 0;
    // Selects a locale (by code); remembered for the next start. engine::ArgumentError for
    // a locale that is not available.
    virtual void SetSelectedLocale(const Locale& locale) = 0;
    // The available locale that best serves `code` (a user's or system's tag); nullopt when
    // none is close enough. Here: the one with exactly that code.
    virtual std::optional<Locale> FindLocale(const std::string& code) const;
    // The entry of `table` in the selected locale, formatted with named placeholders.
    virtual std::string Get(const std::string& table, const std::string& key,
                            const LocalizationArguments& arguments = {}) const = 0;

    // Raised after the selected locale has changed (main thread).
    std::uint64_t AddLocaleChangedListener(LocaleChangedHandler handler);
    void RemoveLocaleChangedListener(std::uint64_t id);

    static std::string MissingTranslation(const std::string& table, const std::string& key);

    // Entries laid over the shipped tables, per locale code, table and key (a downloaded
    // catalogue's names); replaces the previous set. Main thread.
    using Overlay =
        std::map<std::string, std::map<std::string, std::map<std::string, std::string>>>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

  protected:
    // The overlaid entry, null when there is none.
    const std::string* OverlayEntry(const std::string& localeCode, const std::string& table,
                                    const std::string& key) const;

    void RaiseLocaleChanged(const Locale& locale);

  private:
    std::uint64_t nextListenerId_ = 1;
    std::vector<std::pair<std::uint64_t, LocaleChangedHandler>> listeners_;
    Overlay overlay_;
};

}  // namespace platform
