#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "common/random_source.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/template_ref.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Scatters ore in a box around the world origin on its first frame.
class OreSpawner : public engine::Component {
  public:
    engine::TemplateRef oreTemplate;
    std::int32_t spawnCount = 5;
    // Half extents of the box: each coordinate is drawn from [-extent, +extent].
    glm::vec3 spawnArea{0.0f};

    void Inject(engine::Container& container) override;
    void OnFirstFrame() override;
    // One ore at a random place, without rotation or parent.
    void SpawnOre();

    // For composition in code.
    void SetRandomSource(RandomSource& random) { _random = &random; }

    static void Describe(engine::TypeDescription<OreSpawner>& d);

  private:
    void Spawn();
    RandomSource* _random = nullptr;
};

}  // namespace app
