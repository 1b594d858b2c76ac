// A debug build refuses scene and container changes from a thread other than their own.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <thread>

#include "engine/container.h"
#include "engine/scene.h"

namespace engine {
namespace {

class Probe : public Component {};

// A scene with a root, a second object, a component on the root, and a container.
struct World {
    Scene scene;
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& other = scene.CreateObject("Other");
    Probe& probe = root.AddComponent<Probe>();
    Container container;
};

struct OffThreadCase {
    const char* name;
    void (*call)(World&);
    const char* message;  // a regular expression
};
void PrintTo(const OffThreadCase& c, std::ostream* os) {
    *os << c.name;
}

const OffThreadCase kOffThread[] = {
    {"CreateObject", [](World& w) { w.scene.CreateObject("Late"); },
     "Scene::CreateObject was called off the main thread"},
    {"CreateChild", [](World& w) { w.scene.CreateObject("Late", &w.root); },
     "Scene::CreateObject was called off the main thread"},
    {"DestroyObject", [](World& w) { w.scene.Destroy(w.other); },
     "Scene::Destroy\\(SceneObject&\\) was called off the main thread"},
    {"DestroyComponent", [](World& w) { w.scene.Destroy(w.probe); },
     "Scene::Destroy\\(Component&\\) was called off the main thread"},
    {"SetParent", [](World& w) { w.other.SetParent(&w.root); },
     "SceneObject::SetParent was called off the main thread"},
    {"AddComponent", [](World& w) { w.other.AddComponent<Probe>(); },
     "SceneObject::AddComponent was called off the main thread"},
    {"Bind", [](World& w) { w.container.Bind(std::make_shared<int>(1)); },
     "Container::Bind was called off the main thread"},
    {"Unbind", [](World& w) { w.container.Unbind<Container>(); },
     "Container::Unbind was called off the main thread"},
};

class OffThread : public ::testing::TestWithParam<OffThreadCase> {};

TEST_P(OffThread, AbortsNamingTheCall) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds only";
#else
    // The child runs this test alone, so the worker below is its only other thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const OffThreadCase& c = GetParam();
    World world;
    EXPECT_DEATH(std::thread([&] { c.call(world); }).join(), c.message);
    // On its own thread the same call is fine.
    c.call(world);
#endif
}

INSTANTIATE_TEST_SUITE_P(Calls, OffThread, ::testing::ValuesIn(kOffThread),
                         [](const auto& info) { return std::string(info.param.name); });

// The owner is the thread that made the scene and the container, not the process's first.
TEST(OwnerThread, AWorldMadeOnAWorkerIsChangedThere) {
    std::thread([] {
        World world;
        for (const auto& c : kOffThread) c.call(world);
        EXPECT_EQ(world.other.Parent(), &world.root);
        EXPECT_TRUE(world.container.HasBinding<int>());
    }).join();
}

}  // namespace
}  // namespace engine
