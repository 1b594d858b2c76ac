#pragma once

#include <coroutine>
#include <map>
#include <string>
#include <vector>

#include "platform/localization.h"

namespace fakes {

// String tables set up in code. Placeholders {name} are replaced by the named argument
// (no ICU here: plural and select forms are not understood).
// Initialisation finishes at once, unless SetManualInitialization(true): then Initialize()
// and IsInitialized() wait until CompleteInitialization() is called (on the main thread).
// Finish a manual initialisation before the test ends, or the waiting routines leak.
class FakeLocalization : public platform::Localization {
  public:
    // Locales "en" (English) and "ru" (Русский), "en" selected.
    FakeLocalization();

    engine::Task<void> Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    const std::vector<platform::Locale>& AvailableLocales() const override { return available_; }
    platform::Locale SelectedLocale() const override { return selected_; }
    void SetSelectedLocale(const platform::Locale& locale) override;
    std::string Get(const std::string& table, const std::string& key,
                    const platform::LocalizationArguments& arguments = {}) const override;

    // Set-up.
    void SetLocales(std::vector<platform::Locale> locales);
    void SetString(const std::string& locale, const std::string& table, const std::string& key,
                   const std::string& text);
    void SetManualInitialization(bool manual) { manual_ = manual; }
    void CompleteInitialization();

    // Inspection.
    int InitializeCalls() const { return initializeCalls_; }
    const std::vector<std::string>& Selections() const { return selections_; }
    // Lookups as "table/key".
    const std::vector<std::string>& Lookups() const { return lookups_; }

  private:
    struct InitAwaiter {
        FakeLocalization* self;
        bool await_ready() const noexcept { return self->initialized_; }
        void await_suspend(std::coroutine_handle<> h) { self->waiting_.push_back(h); }
        void await_resume() const noexcept {}
    };

    std::vector<platform::Locale> locales_;
    std::vector<platform::Locale> available_;  // the live list, filled on initialisation
    platform::Locale selected_;
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> strings_;
    bool manual_ = false;
    bool initialized_ = false;
    int initializeCalls_ = 0;
    std::vector<std::coroutine_handle<>> waiting_;
    std::vector<std::string> selections_;
    mutable std::vector<std::string> lookups_;
};

}  // namespace fakes
