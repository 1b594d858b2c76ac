#pragma once

#include "engine/scene.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

class SiteCatalogueUpdater;

// The list page's one line about where the catalogue on screen comes from when that matters
// ("Saved catalogue, <date>", an update refused), in the Text on its object; the object is
// hidden when there is nothing to say, and always without a catalogue site.
class SiteCatalogueNote : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

  private:
    SiteCatalogueUpdater* _updater = nullptr;
};

}  // namespace app
