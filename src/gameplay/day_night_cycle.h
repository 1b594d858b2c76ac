#pragma once

#include "engine/describe.h"
#include "engine/scene.h"
#include "gameplay/light.h"

namespace app {

// Turns the sun about the x axis once every `dayLength` seconds of the app's running time.
class DayNightCycle : public engine::Component {
  public:
    // Seconds for one full turn.
    float dayLength = 30.0f;
    // The light on the same object, taken on the first frame.
    engine::Ref<Light> sun;

    void OnFirstFrame() override;
    void OnFrame() override;

    // The sun's angle about x in degrees at `seconds` since the app started, in [0, 360).
    static float AngleAt(double seconds, float dayLength);

    static void Describe(engine::TypeDescription<DayNightCycle>& d);
};

}  // namespace app
