#include "gameplay/day_night_cycle.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "common/wiring.h"
#include "engine/engine.h"
#include "engine/type_registry.h"

namespace app {

void DayNightCycle::Describe(engine::TypeDescription<DayNightCycle>& d) {
    d.Field("dayLength", &DayNightCycle::dayLength);
}

void DayNightCycle::OnFirstFrame() {
    sun = GetComponent<Light>();
}

float DayNightCycle::AngleAt(double seconds, float dayLength) {
    // The whole turns are dropped first so the angle keeps its precision in a long run.
    const double turns = std::fmod(seconds / static_cast<double>(dayLength), 1.0);
    return static_cast<float>(turns * 360.0);
}

void DayNightCycle::OnFrame() {
    ReportEscapes([&] {
        Light& light = sun.Checked();
        // A day of no length has no angle; the sun keeps its place rather than turning NaN.
        if (dayLength == 0.0f || std::isnan(dayLength)) return;
        // Real time: the sun follows the app's running time, not the game's time scale.
        const float angle = AngleAt(engine::Time::RealSinceStart(), dayLength);
        glm::quat rotation = glm::angleAxis(glm::radians(angle), glm::vec3(1.0f, 0.0f, 0.0f));
        engine::SceneObject& object = light.Object();
        if (auto* parent = object.Parent())
            rotation = glm::inverse(parent->WorldRotation()) * rotation;
        object.SetLocalRotation(rotation);
    });
}

}  // namespace app
