/*
 * Draws one entry of the weather list at random, first on the opening frame and then on each call
 * of ChangeWeather, and keeps its text as the current weather.
 */
#include "gameplay/weather_system.h"

#include "common/wiring.h"
#include "engine/container.h"
#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void WeatherSystem::Describe(engine::TypeDescription<WeatherSystem>& d) {
    d.Field("weatherStates", &WeatherSystem::weatherStates)
        .Field("currentWeather", &WeatherSystem::currentWeather);
}

void WeatherSystem::Inject(engine::Container& container) {
    // A container without a source leaves one set earlier in place.
    if (auto* random = container.TryResolve<RandomSource>()) _random = random;
}

void WeatherSystem::OnFirstFrame() {
    ChangeWeather();
}

void WeatherSystem::ChangeWeather() {
    if (weatherStates.empty()) return;
    ReportEscapes([&] {
        RandomSource& random = _random ? *_random : DefaultRandomSource();
        const int index = random.Range(0, static_cast<int>(weatherStates.size()));
        // The same state may be drawn twice running.
        currentWeather = weatherStates.at(static_cast<std::size_t>(index));
        engine::Log::Info("Weather changed to: " + currentWeather);
    });
}

}  // namespace app
