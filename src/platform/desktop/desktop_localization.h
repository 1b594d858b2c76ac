#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/settings_store.h"
#include "platform/localization.h"

namespace platform {

// One table set per locale: table -> key -> ICU message pattern.
using StringTables = std::map<std::string, std::map<std::string, std::string>>;

// Reads one locale file ({"Table": {"Key": "text"}}); engine::TemplateError naming the file
// and the JSON pointer of the first problem.
StringTables LoadStringTables(const std::string& path);

// Every problem in a strings folder, one message each (empty when all is well).
std::vector<std::string> CheckStringTables(const std::string& stringsDir);

// String tables from assets/strings/<locale>.json, formatted with ICU MessageFormat.
// Locales are listed in order of their codes, one for each file; a locale's file is read
// when it is first selected (the start locale's at initialisation), so a broken file leaves
// the list only when it is the start pick, and otherwise refuses the selection. The start locale is
// the one remembered under "SelectedLocale", else the best match for the system's preferred ones
// (ICU's locale matching, earlier preferences first), else "en", else the first.
class DesktopLocalization : public Localization {
  public:
    // Preferred locales of the system, best first, as "en", "pt-BR", ...
    using SystemLocales = std::function<std::vector<std::string>()>;

    DesktopLocalization(std::string stringsDir, SettingsStore& settings);
    DesktopLocalization(std::string stringsDir, SettingsStore& settings,
                        SystemLocales systemLocales);

    engine::Task<void> Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    const std::vector<Locale>& AvailableLocales() const override { return locales_; }
    Locale SelectedLocale() const override;
    void SetSelectedLocale(const Locale& locale) override;
    // By ICU's locale matching: "ru-RU", "ru_RU" and "RU" find "ru".
    std::optional<Locale> FindLocale(const std::string& code) const override;
    std::string Get(const std::string& table, const std::string& key,
                    const LocalizationArguments& arguments = {}) const override;

    static constexpr const char* kSettingsKey = "SelectedLocale";

    // SDL's preferred locales.
    static std::vector<std::string> PreferredSystemLocales();
    // Reads the process's locale settings into ICU's default locale now; ICU keeps it, so
    // nothing reads them later while another thread (a starting Java VM) sets them.
    static void SettleDefaultLocale();
    // The language's own name for `code`, e.g. "Русский" for "ru".
    static std::string NativeName(const std::string& code);
    // Formats an ICU message pattern with named arguments; nothing when it cannot be parsed
    // or formatted.
    static std::optional<std::string> Format(const std::string& pattern,
                                             const std::string& localeCode,
                                             const LocalizationArguments& arguments);

  private:
    void Load();
    // Reads the tables of locales_[index] unless already read; false (logged) when they
    // cannot be.
    bool ReadTables(std::size_t index);
    std::string PickStartLocale() const;

    std::string stringsDir_;
    SettingsStore& settings_;
    SystemLocales systemLocales_;
    bool initialized_ = false;
    std::vector<Locale> locales_;
    std::vector<std::string> paths_;              // beside locales_
    std::map<std::string, StringTables> tables_;  // by code, those read so far
    std::size_t selected_ = 0;
};

}  // namespace platform
