#pragma once

#include <string>
#include <vector>

#include "common/random_source.h"
#include "engine/describe.h"
#include "engine/scene.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Announces one of its events, picked at random.
class RandomEventSystem : public engine::Component {
  public:
    std::vector<std::string> events;

    void Inject(engine::Container& container) override;
    // With no events there is nothing to pick: it does nothing.
    void TriggerEvent();

    // For composition in code.
    void SetRandomSource(RandomSource& random) { _random = &random; }

    static void Describe(engine::TypeDescription<RandomEventSystem>& d);

  private:
    RandomSource* _random = nullptr;
};

}  // namespace app
