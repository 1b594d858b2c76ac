/*
 * Places copies of a template at random points in a box centred on the origin: spawnCount of them
 * on the first frame, then one for each SpawnOre call. Both paths go through Spawn, which draws
 * from the injected random source or, without one, from the default.
 */
#include "gameplay/ore_spawner.h"

#include "common/wiring.h"
#include "engine/container.h"
#include "engine/type_registry.h"

namespace app {

void OreSpawner::Describe(engine::TypeDescription<OreSpawner>& d) {
    d.Field("oreTemplate", &OreSpawner::oreTemplate)
        .Field("spawnCount", &OreSpawner::spawnCount)
        .Field("spawnArea", &OreSpawner::spawnArea);
}

void OreSpawner::Inject(engine::Container& container) {
    // A source set earlier through SetRandomSource stays in use when the container has none.
    if (auto* random = container.TryResolve<RandomSource>()) _random = random;
}

void OreSpawner::OnFirstFrame() {
    // A missing template fails the first spawn and is reported once, not once per ore.
    ReportEscapes([&] {
        // A zero or negative count spawns nothing.
        for (std::int32_t i = 0; i < spawnCount; ++i) Spawn();
    });
}

void OreSpawner::SpawnOre() {
    ReportEscapes([&] { Spawn(); });
}

void OreSpawner::Spawn() {
    RandomSource& random = _random ? *_random : DefaultRandomSource();
    const float x = random.Range(-spawnArea.x, spawnArea.x);
    const float y = random.Range(-spawnArea.y, spawnArea.y);
    const float z = random.Range(-spawnArea.z, spawnArea.z);
    engine::SceneObject& ore = engine::Instantiate(GetScene(), oreTemplate);
    ore.SetLocalPosition({x, y, z});
    ore.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace app
