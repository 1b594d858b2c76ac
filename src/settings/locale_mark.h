#pragma once

#include <cstdint>
#include <string>

#include "engine/describe.h"
#include "engine/scene.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Shows its mark (a tick beside a language button) while its language is the selected
// one, and follows changes, so the language pop-up always says which one is in use.
class LocaleMark : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnDestroy() override;
    void Refresh();

    static void Describe(engine::TypeDescription<LocaleMark>& d);

  private:
    std::string _localeCode;
    engine::Ref<engine::SceneObject> _mark;
    platform::Localization* _localization = nullptr;
    std::uint64_t _listener = 0;
};

}  // namespace app
