#pragma once

#include <string>
#include <vector>

#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace app {

class WeatherSystem;

// Colours the Image on its object with the current weather's tint (the demonstration map's
// rain, fog and wind); clear for a weather it has no tint for.
class WeatherTint : public engine::Component {
  public:
    engine::Ref<WeatherSystem> weather;
    // `tints[i]` is laid over the map while the weather is `states[i]`.
    std::vector<std::string> states;
    std::vector<engine::Color> tints;

    void OnFrame() override;

    // The tint for `state`: clear when it has none.
    engine::Color TintFor(const std::string& state) const;

    static void Describe(engine::TypeDescription<WeatherTint>& d);
};

}  // namespace app
