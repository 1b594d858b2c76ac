/*
 * Copies the tint that matches the current weather to the object's image every frame, so a change
 * shows without an event.
 */
#include "gameplay/weather_tint.h"

#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "gameplay/weather_system.h"

namespace app {

void WeatherTint::Describe(engine::TypeDescription<WeatherTint>& d) {
    d.Field("weather", &WeatherTint::weather)
        .Field("states", &WeatherTint::states)
        .Field("tints", &WeatherTint::tints);
}

engine::Color WeatherTint::TintFor(const std::string& state) const {
    // Stops at the shorter list, so a state without a tint ends as clear; of duplicate states the
    // first wins.
    for (std::size_t i = 0; i < states.size() && i < tints.size(); ++i) {
        if (states[i] == state) return tints[i];
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

void WeatherTint::OnFrame() {
    const WeatherSystem* system = weather.Get();
    auto* image = GetComponent<engine::Image>();
    if (!system || !image) return;
    image->SetColor(TintFor(system->currentWeather));
}

}  // namespace app
