#pragma once

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Walks straight at its target at a fixed speed, stopping exactly on it.
class EnemyAI : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> target;
    // Units per second of game time.
    float speed = 2.0f;

    void OnFrame() override;

    // `from` moved toward `to` by at most `maxDistance`, landing on `to` when closer.
    static glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxDistance);

    static void Describe(engine::TypeDescription<EnemyAI>& d);
};

}  // namespace app
