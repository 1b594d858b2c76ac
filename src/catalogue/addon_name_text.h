#pragma once

#include "engine/scene.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Puts the chosen add-on's localised name into the Text on its object when the page is
// built: the header title of the pages about one add-on. Without a chosen add-on it stays
// empty (the page's own loader reports that).
class AddonNameText : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

  private:
    platform::Localization* _localization = nullptr;
};

}  // namespace app
