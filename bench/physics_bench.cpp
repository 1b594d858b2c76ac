// Step time of the overlap pass with many colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics.h"

using namespace engine;

namespace {

// Times the physics step over three layouts: scattered boxes at rest, such boxes swinging, and a
// column of interface rows with a panel sliding over it. Each benchmark builds its scene and takes
// one untimed step, so the first discovery of overlaps is left out, then steps inside the loop
// after moving whatever moves. Counter gives the begin and end reports a receiver; its balance is
// not read.
struct Counter : Component {
    int begins = 0;
    void OnCollisionBegin(Collider&) override { ++begins; }
    void OnCollisionEnd(Collider&) override { --begins; }
};

// physics is built from scene, so scene must be declared first; objects only borrows pointers to
// what the scene created.
struct World {
    Scene scene;
    PhysicsWorld physics{scene};
    std::vector<SceneObject*> objects;
};

// `count` boxes of 0.5..2 units scattered in a cube sized for a few overlaps each;
// every fourth has a rigid body, every fifth is turned.
void Scatter(World& w, int count, std::mt19937& rng) {
    // The volume grows with count, 64 cubic units per box, so density stays the same: 1000 boxes
    // get a side of 40.
    const float side = 4.0f * std::cbrt(static_cast<float>(count));
    std::uniform_real_distribution<float> pos(0, side), size(0.5f, 2.0f), angle(0, 3.14f);
    for (int i = 0; i < count; ++i) {
        auto& o = w.scene.CreateObject("box" + std::to_string(i));
        o.SetLocalPosition({pos(rng), pos(rng), pos(rng)});
        if (i % 5 == 0) o.SetLocalRotation(glm::angleAxis(angle(rng), glm::vec3(0, 0, 1)));
        o.AddComponent<BoxCollider>().size = {size(rng), size(rng), size(rng)};
        if (i % 4 == 0) o.AddComponent<RigidBody>();
        o.AddComponent<Counter>();
        w.objects.push_back(&o);
    }
}

void BM_StepStill(benchmark::State& state) {
    World w;
    std::mt19937 rng(7);
    Scatter(w, static_cast<int>(state.range(0)), rng);
    w.physics.Step();
    for (auto _ : state) w.physics.Step();
    state.counters["overlaps"] = static_cast<double>(w.physics.OverlapCount());
}
BENCHMARK(BM_StepStill)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Every box swings back and forth around its place, so overlaps begin and end all the time.
void BM_StepMoving(benchmark::State& state) {
    World w;
    std::mt19937 rng(7);
    Scatter(w, static_cast<int>(state.range(0)), rng);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<glm::vec3> home, swing;
    for (auto* o : w.objects) {
        home.push_back(o->LocalPosition());
        swing.push_back(glm::vec3(unit(rng), unit(rng), unit(rng)) * 0.8f);
    }
    float wave[64];
    // One full sine period in 64 samples; wave[16] is about 1.
    for (int i = 0; i < 64; ++i) wave[i] = std::sin(static_cast<float>(i) * 6.2832f / 64.0f);
    w.physics.Step();
    std::size_t step = 0;
    double reports = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < w.objects.size(); ++i) {
            // The mask wraps the index at 64, and adding i puts each box one sample after the one
            // before it, so they do not all turn at once.
            w.objects[i]->SetLocalPosition(home[i] + swing[i] * wave[(step + i) & 63]);
        }
        const auto before = w.physics.OverlapCount();
        w.physics.Step();
        // Only the net change shows here: one overlap beginning and another ending in the same
        // step cancel out.
        reports +=
            std::abs(static_cast<double>(w.physics.OverlapCount()) - static_cast<double>(before));
    }
    state.counters["overlaps"] = static_cast<double>(w.physics.OverlapCount());
    state.counters["net_changes_per_step"] = reports / static_cast<double>(step);
}
BENCHMARK(BM_StepMoving)->Arg(1000)->Unit(benchmark::kMicrosecond);

// An interface list: flat boxes in one tall column, three parents deep, one covering
// panel with a rigid body sliding over it.
void BM_StepInterfaceColumn(benchmark::State& state) {
    World w;
    auto& canvas = w.scene.CreateObject("canvas");
    auto& content = w.scene.CreateObject("content", &w.scene.CreateObject("view", &canvas));
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& row = w.scene.CreateObject("row" + std::to_string(i), &content);
        // Rows lie 120 apart with boxes 110 high, so neighbours leave a gap of 10 and do not
        // overlap each other.
        row.SetLocalPosition({0, -120.0f * static_cast<float>(i), 0});
        auto& twin = w.scene.CreateObject("twin", &row);
        twin.AddComponent<BoxCollider>().size = {1000, 110, 0};
        twin.AddComponent<RigidBody>().constraints = FreezeAll;
        twin.AddComponent<Counter>();
    }
    auto& panel = w.scene.CreateObject("panel", &canvas);
    // The rigid bodies are on the row boxes; the panel has a collider alone. At 1600 high it spans
    // about 14 rows.
    panel.AddComponent<BoxCollider>().size = {900, 1600, 0};
    w.physics.Step();
    float y = 0;
    for (auto _ : state) {
        y -= 37.0f;
        // With 1000 rows the panel passes -120000 on step 3244, at -120028, and starts again from
        // 0.
        if (y < -120.0f * static_cast<float>(count)) y = 0;
        panel.SetLocalPosition({0, y, 0});
        w.physics.Step();
    }
    state.counters["overlaps"] = static_cast<double>(w.physics.OverlapCount());
}
BENCHMARK(BM_StepInterfaceColumn)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
