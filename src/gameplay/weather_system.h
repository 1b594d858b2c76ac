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

// The current weather, chosen at random on the first frame and on every change.
class WeatherSystem : public engine::Component {
  public:
    std::vector<std::string> weatherStates;
    std::string currentWeather;

    void Inject(engine::Container& container) override;
    void OnFirstFrame() override;
    // With no states there is nothing to pick: the weather stays as it is, silently.
    void ChangeWeather();

    // For composition in code.
    void SetRandomSource(RandomSource& random) { _random = &random; }

    static void Describe(engine::TypeDescription<WeatherSystem>& d);

  private:
    RandomSource* _random = nullptr;
};

}  // namespace app
