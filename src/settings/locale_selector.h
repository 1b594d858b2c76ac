#pragma once

#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "platform/localization.h"

namespace engine {
class Button;
class Container;
}  // namespace engine

namespace app {

// The language buttons of the language pop-up: button i selects locale i, one change at a
// time.
class LocaleSelector : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnFirstFrame() override;

    // Ignored while a change is under way.
    void SetLocale(int localeId);
    engine::Task<void> SetLocaleRoutine(int localeId);
    bool CanChange() const { return _canChange; }

    static void Describe(engine::TypeDescription<LocaleSelector>& d);

  private:
    std::vector<engine::Ref<engine::Button>> _languageButtons;
    // The library's live list: filled in place when its initialisation completes.
    const std::vector<platform::Locale>* _availableLocales = nullptr;
    bool _canChange = true;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
