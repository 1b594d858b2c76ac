// Frame-loop costs of the engine core: per-frame hooks, task resumption, tweens and heap
// allocations per frame. Run: build/default/bench/engine_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFrameComponents = 1000;

struct Ticker : Component {
    std::uint64_t frames = 0;
    void OnFrame() override { ++frames; }
};

// No hooks: it must cost nothing per frame.
struct Inert : Component {
    int data = 0;
};

// `objects` objects in trees of 100 (a root and 99 children, like a page of controls), each
// with an inert component; `frameComponents` of them, spread evenly, also get a Ticker.
void BuildScene(Scene& scene, int objects, int frameComponents) {
    const int every = frameComponents > 0 ? objects / frameComponents : 0;
    SceneObject* root = nullptr;
    for (int i = 0; i < objects; ++i) {
        SceneObject& o =
            (i % 100 == 0) ? scene.CreateObject("root") : scene.CreateObject("child", root);
        if (i % 100 == 0) root = &o;
        o.AddComponent<Inert>();
        if (every > 0 && i % every == 0 && i / every < frameComponents) o.AddComponent<Ticker>();
    }
}

struct Rig {
    ManualClock clock;
    Engine engine{clock};
    void Frame() {
        clock.Advance(kFrame);
        engine.RunFrame();
    }
    // Lets first-frame hooks and growth of internal lists happen before measuring.
    void WarmUp(int frames = 5) {
        for (int i = 0; i < frames; ++i) Frame();
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    const auto count = alloc_counter::Allocations() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(count) / static_cast<double>(state.iterations()));
}

// (a) One frame of a scene of state.range(0) objects, 1,000 of them with a frame hook.
void BM_SceneFrame(benchmark::State& state) {
    Rig rig;
    BuildScene(rig.engine.GetScene(), static_cast<int>(state.range(0)), kFrameComponents);
    InstallTweens(rig.engine);
    rig.WarmUp();
    if (rig.engine.GetScene().FrameComponentCount() != kFrameComponents) {
        state.SkipWithError("wrong number of frame components");
        return;
    }
    const auto before = alloc_counter::Allocations();
    for (auto _ : state) rig.Frame();
    ReportAllocations(state, before);
    state.counters["objects"] = static_cast<double>(rig.engine.GetScene().ObjectCount());
}
BENCHMARK(BM_SceneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same 10,000 objects with a varying number of frame hooks: cost follows the hooks.
void BM_SceneFrameByHooks(benchmark::State& state) {
    Rig rig;
    BuildScene(rig.engine.GetScene(), 10000, static_cast<int>(state.range(0)));
    rig.WarmUp();
    for (auto _ : state) rig.Frame();
    state.counters["hooks"] = static_cast<double>(rig.engine.GetScene().FrameComponentCount());
}
BENCHMARK(BM_SceneFrameByHooks)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// (b) A frame that resumes 10,000 waiting tasks; each waits again, so every frame does.
Task<void> NextFrameLoop() {
    for (;;) co_await NextFrame();
}
Task<void> DelayLoop() {
    for (;;) co_await Delay(kFrame / 2);
}

template <Task<void> (*Body)()>
void BM_ResumeTasks(benchmark::State& state) {
    Rig rig;
    BuildScene(rig.engine.GetScene(), 10000, kFrameComponents);
    const auto tasks = static_cast<int>(state.range(0));
    // The loops end when the engine shuts down (their waits are cancelled).
    for (int i = 0; i < tasks; ++i) Body().Forget();
    rig.WarmUp();
    if (rig.engine.GetScheduler().PendingCount() != static_cast<std::size_t>(tasks)) {
        state.SkipWithError("tasks are not all waiting");
        return;
    }
    const auto before = alloc_counter::Allocations();
    for (auto _ : state) rig.Frame();
    ReportAllocations(state, before);
    state.counters["tasks"] = static_cast<double>(tasks);
}
BENCHMARK(BM_ResumeTasks<NextFrameLoop>)
    ->Name("BM_ResumeTasks/NextFrame")
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeTasks<DelayLoop>)
    ->Name("BM_ResumeTasks/Delay")
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// 10,000 tasks resumed once and finishing in the measured frame.
void BM_ResumeTasksOnce(benchmark::State& state) {
    Rig rig;
    BuildScene(rig.engine.GetScene(), 10000, kFrameComponents);
    rig.WarmUp();
    auto once = []() -> Task<void> { co_await NextFrame(); };
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) once().Forget();
        state.ResumeTiming();
        rig.Frame();
    }
}
BENCHMARK(BM_ResumeTasksOnce)->Unit(benchmark::kMicrosecond);

// Running tweens: 1,000 float tweens long enough not to end while measured.
void BM_Tweens(benchmark::State& state) {
    Rig rig;
    BuildScene(rig.engine.GetScene(), 10000, kFrameComponents);
    auto holders = rig.engine.GetScene().FindAll<Ticker>();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        float* v = &values[i];
        TweenFloat(
            *holders[i % holders.size()], [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1e9);
    }
    rig.WarmUp();
    const auto before = alloc_counter::Allocations();
    for (auto _ : state) rig.Frame();
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Tweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// (c) Heap allocations per frame in a steady scene without tasks (the figure is the
// allocs/frame counter; the goal is 0).
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Rig rig;
    BuildScene(rig.engine.GetScene(), 10000, kFrameComponents);
    InstallTweens(rig.engine);
    rig.WarmUp();
    const auto before = alloc_counter::Allocations();
    for (auto _ : state) rig.Frame();
    ReportAllocations(state, before);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

// One object carrying state.range(0) components: frame hooks, or buttons (each looks for
// its graphic among the others when it is created); making them and 60 frames. The time per
// component must stay flat as the count grows.
template <class C>
void BM_ManyComponentsOnOneObject(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Rig rig;
        SceneObject& o = rig.engine.GetScene().CreateObject("crowded");
        for (int i = 0; i < count; ++i) o.AddComponent<C>();
        for (int f = 0; f < 60; ++f) rig.Frame();
        benchmark::DoNotOptimize(o.GetComponent<C>());
    }
    state.counters["ns/component"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ManyComponentsOnOneObject<Ticker>)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyComponentsOnOneObject<Button>)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
