#pragma once

#include <cstdint>
#include <string>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Shows one entry of a string table in the Text on its object, and follows language changes.
class LocalizedText : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;
    void OnDestroy() override;

    void Refresh();
    // Shows another entry of the same table from now on.
    void SetKey(std::string key);
    const std::string& Table() const { return _table; }
    const std::string& Key() const { return _key; }

    static void Describe(engine::TypeDescription<LocalizedText>& d);

  private:
    engine::Task<void> RefreshWhenReady();

    std::string _table = "UI";
    std::string _key;
    platform::Localization* _localization = nullptr;
    std::uint64_t _listener = 0;
};

}  // namespace app
