/*
 * Picks one entry of the event list at random and logs it, drawing from an injected random source
 * or the default one.
 */
#include "gameplay/random_event_system.h"

#include "common/wiring.h"
#include "engine/container.h"
#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void RandomEventSystem::Describe(engine::TypeDescription<RandomEventSystem>& d) {
    d.Field("events", &RandomEventSystem::events);
}

void RandomEventSystem::Inject(engine::Container& container) {
    if (auto* random = container.TryResolve<RandomSource>()) _random = random;
}

void RandomEventSystem::TriggerEvent() {
    if (events.empty()) return;
    ReportEscapes([&] {
        RandomSource& random = _random ? *_random : DefaultRandomSource();
        const int index = random.Range(0, static_cast<int>(events.size()));
        // The checked at() throws on an index outside the list instead of reading past its end.
        engine::Log::Info("Event Triggered: " + events.at(static_cast<std::size_t>(index)));
    });
}

}  // namespace app
