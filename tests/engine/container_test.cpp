/*
 * Checks how the container binds and resolves objects by type, and in which order templates and
 * scenes are injected, created and given their first frame. The fixture components append a line
 * to a shared event list from each hook, and the tests compare that list with the exact expected
 * sequence. The order that matters is install, then inject everything, then OnCreate, then
 * OnFirstFrame. A failure while installing or injecting must leave no objects and no later hooks
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/template.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace container_fixture {

const std::string kFixtures =
    (std::filesystem::path(__FILE__).parent_path() / "data" / "templates").string();

// Points at the event list of the running ContainerTest and is null outside one, in which case
// Record drops the event.
std::vector<std::string>* g_events = nullptr;
void Record(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

struct IService {
    virtual ~IService() = default;
    virtual int Value() const = 0;
};
struct ServiceImpl : IService {
    int value = 7;
    int Value() const override { return value; }
};
struct MissingService {};

class Recorder : public Component {
  public:
    std::string label;
    IService* service = nullptr;
    void Inject(Container& c) override {
        // TryResolve leaves the pointer null when no service is bound, so templates with Recorders
        // also load in tests that bind none.
        service = c.TryResolve<IService>();
        Record("inject:" + label);
    }
    void OnCreate() override { Record("create:" + label); }
    void OnFirstFrame() override { Record("first:" + label); }
    static void Describe(TypeDescription<Recorder>& d) { d.Field("label", &Recorder::label); }
};

class Label : public Component {
  public:
    std::string text;
    static void Describe(TypeDescription<Label>& d) { d.Field("text", &Label::text); }
};

class Provider : public Component {
  public:
    TemplateRef page;
    void OnCreate() override { Record("create:provider"); }
    static void Describe(TypeDescription<Provider>& d) { d.Field("page", &Provider::page); }
};

// Opens its provider's page as its own child on its first frame, like a navigator.
class Opener : public Component {
  public:
    Provider* provider = nullptr;
    Container* container = nullptr;
    SceneObject* opened = nullptr;
    void Inject(Container& c) override {
        provider = &c.Resolve<Provider>();
        container = &c.Resolve<Container>();
        Record("inject:opener");
    }
    void OnCreate() override {
        Record(std::string("create:opener:") + (provider ? "wired" : "null"));
    }
    void OnFirstFrame() override { opened = &container->Instantiate(provider->page, &Object()); }
};

class ProviderInstaller : public SceneInstaller<Provider> {};

// MissingService is never bound, so Resolve throws in the middle of injection. Its create event
// must therefore not appear in any list.
class Needy : public Component {
  public:
    void Inject(Container& c) override { c.Resolve<MissingService>(); }
    void OnCreate() override { Record("create:needy"); }
};

// Neither registered nor added to an object, so looking for one in a scene has to fail.
class Unplaced : public Component {};

class ContainerTest : public engine::testing::EngineTest {
  protected:
    ContainerTest() {
        g_events = &events;
        registry.RegisterComponent<Recorder>("Recorder");
        registry.RegisterComponent<Label>("Label");
        registry.RegisterComponent<Provider>("Provider");
        registry.RegisterComponent<Opener>("Opener");
        registry.RegisterComponent<ProviderInstaller>("ProviderInstaller");
        registry.RegisterComponent<Needy>("Needy");
    }
    ~ContainerTest() override {
        // Shutdown runs in the destructor body, while the events, registry and templates declared
        // below are still alive. Member destruction comes after it, and the pointer is cleared so
        // that later hooks cannot write to a dead vector.
        eng.Shutdown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
    ScopedLogSink log;
    TypeRegistry registry;
    // Assets refer to the registry and templates refer to the assets, so these three must stay
    // declared in this order.
    AssetLibrary assets{kFixtures, registry};
    TemplateLibrary templates{assets};
    Scene& scene = eng.GetScene();
};

using Events = std::vector<std::string>;

TEST_F(ContainerTest, BindsAndResolvesByType) {
    auto owned = std::make_shared<ServiceImpl>();
    container.BindAs<IService>(owned);
    ServiceImpl local;
    local.value = 9;
    // Binds by reference without taking ownership. The shared instance above is also a
    // ServiceImpl, but it was bound as IService, so the two bindings do not collide: IService
    // gives 7 and ServiceImpl gives this local object.
    container.Bind(local);
    EXPECT_EQ(&container.Resolve<IService>(), owned.get());
    EXPECT_EQ(container.Resolve<IService>().Value(), 7);
    EXPECT_EQ(&container.Resolve<ServiceImpl>(), &local) << "bindings are by the bound type";
    EXPECT_EQ(&container.Resolve<Container>(), &container);
    EXPECT_TRUE(container.HasBinding<IService>());

    EXPECT_THROW(container.Bind(std::make_shared<ServiceImpl>()), ArgumentError)
        << "a second binding of a type hides a mistake";
    // Removing the binding frees the type, so the next Bind succeeds where the one above threw. It
    // also drops the reference to the stack object.
    container.Unbind<ServiceImpl>();
    EXPECT_EQ(container.TryResolve<ServiceImpl>(), nullptr);
    auto replacement = std::make_shared<ServiceImpl>();
    container.Bind(replacement);
    EXPECT_EQ(&container.Resolve<ServiceImpl>(), replacement.get());
    EXPECT_THROW(container.Bind(std::shared_ptr<MissingService>()), ArgumentError);
}

TEST_F(ContainerTest, AMissingBindingNamesTheType) {
    EXPECT_EQ(container.TryResolve<MissingService>(), nullptr);
    try {
        container.Resolve<MissingService>();
        FAIL() << "expected an error";
    } catch (const KeyNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("container_fixture::MissingService"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ContainerTest, ABoundComponentThatIsDestroyedIsNoLongerResolved) {
    auto& o = scene.CreateObject("o");
    auto& label = o.AddComponent<Label>();
    container.Bind(label);
    EXPECT_EQ(&container.Resolve<Label>(), &label);
    scene.Destroy(o);
    // Destroy only marks the object, and this pass carries the destruction out. The binding entry
    // remains, so Resolve reports a null reference and not an unknown key, while TryResolve
    // returns null in both situations.
    scene.RunDestruction();
    EXPECT_THROW(container.Resolve<Label>(), NullReferenceError);
    EXPECT_EQ(container.TryResolve<Label>(), nullptr);
}

TEST_F(ContainerTest, BindFromSceneFindsInactiveInstancesAndFailsWithoutOne) {
    auto& hidden = scene.CreateObject("hidden");
    // Deactivated before the component is added, so the search has to look at objects that were
    // never active.
    hidden.SetActive(false);
    auto& provider = hidden.AddComponent<Provider>();
    EXPECT_EQ(&container.BindFromScene<Provider>(scene), &provider);
    EXPECT_EQ(&container.Resolve<Provider>(), &provider);
    try {
        container.BindFromScene<Unplaced>(scene);
        FAIL() << "expected an error";
    } catch (const KeyNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("Unplaced"), std::string::npos) << e.what();
    }
}

TEST_F(ContainerTest, InstantiateInjectsEverythingBeforeAnyOnCreateInTreeOrder) {
    container.BindAs<IService>(std::make_shared<ServiceImpl>());
    SceneObject& root = container.Instantiate(templates.Get("order.json"), nullptr);
    // All five injections come before the first create, so an OnCreate may rely on every component
    // in the tree being injected. Components on one object keep their order, as a1 and a2 show,
    // and parents come before children.
    EXPECT_EQ(events, (Events{"inject:a1", "inject:a2", "inject:b", "inject:c", "inject:d",
                              "create:a1", "create:a2", "create:b", "create:c", "create:d"}));
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(scene.Roots().back().get(), &root) << "without a parent, the running engine's scene";
    EXPECT_NE(root.Find("B/C")->GetComponent<Recorder>()->service, nullptr);
    events.clear();
    Step();
    EXPECT_EQ(events, (Events{"first:a1", "first:a2", "first:b", "first:c", "first:d"}));
}

TEST_F(ContainerTest, PlainCreationSkipsInjection) {
    auto& parent = scene.CreateObject("parent");
    // The free function takes the scene directly and knows no container, so no inject events
    // appear, but OnCreate still runs in the same tree order.
    SceneObject& root = Instantiate(scene, templates.Get("order.json"), &parent);
    EXPECT_EQ(root.Parent(), &parent);
    EXPECT_EQ(events, (Events{"create:a1", "create:a2", "create:b", "create:c", "create:d"}));
}

TEST_F(ContainerTest, AFailedInjectionLeavesNothingHalfMade) {
    EXPECT_THROW(container.Instantiate(templates.Get("needy.json"), nullptr), KeyNotFoundError);
    // The Recorder labelled r is injected before Needy throws, so its event stays in the list
    // although its object is discarded.
    EXPECT_EQ(events, (Events{"inject:r"})) << "no OnCreate after a failed injection";
    EXPECT_EQ(scene.Find("Needy"), nullptr);
    Step();
    EXPECT_EQ(events, (Events{"inject:r"})) << "no first-frame hooks either";
    // Checked after the Step, so any removal that waits for the end of a frame has been done by
    // then.
    EXPECT_TRUE(scene.Roots().empty());
    // The container and the scene keep working.
    container.Instantiate(templates.Get("order.json"), nullptr);
    EXPECT_EQ(events.back(), "create:d");
}

TEST_F(ContainerTest, SceneContextInstallsThenInjectsThenCreatesBeforeTheFirstFrame) {
    auto service = std::make_shared<ServiceImpl>();
    SceneContext context(container);
    // Installers run inside Load, before any injection, so nav can receive the service bound here.
    context.AddInstaller([&](Container& c, Scene&) {
        Record("install:service");
        c.BindAs<IService>(service);
    });
    SceneObject& root = context.Load(scene, templates.Get("scene.json"));
    EXPECT_EQ(events, (Events{"install:service", "inject:opener", "inject:nav",
                              "create:opener:wired", "create:nav"}))
        << "the provider sits on an inactive object: bound, but created only when activated";
    auto* provider = root.Find("Services")->GetComponent<Provider>();
    EXPECT_EQ(&container.Resolve<Provider>(), provider);
    auto* nav = root.Find("Navigator")->GetComponent<Recorder>();
    EXPECT_EQ(nav->service, service.get());

    events.clear();
    Step();
    auto* opener = root.Find("Navigator")->GetComponent<Opener>();
    ASSERT_NE(opener->opened, nullptr);
    EXPECT_EQ(opener->opened->Parent(), &opener->Object());
    // Opener runs its first-frame hook before nav on the same object. Instantiate injects and
    // creates the whole page inside that call, so those ten events come before first:nav. The
    // page's own first-frame hooks then follow within the same Step.
    EXPECT_EQ(events,
              (Events{"inject:a1", "inject:a2", "inject:b", "inject:c", "inject:d", "create:a1",
                      "create:a2", "create:b", "create:c", "create:d", "first:nav", "first:a1",
                      "first:a2", "first:b", "first:c", "first:d"}))
        << "what the first frame creates has its first-frame step before it is drawn";
    EXPECT_EQ(opener->opened->GetComponent<Recorder>()->service, service.get());
}

TEST_F(ContainerTest, SceneContextWithAMissingInstanceStartsNothing) {
    SceneContext context(container);
    // The lookup fails during installation, before anything is injected, so even the inject events
    // are absent.
    context.AddFromScene<Unplaced>();
    EXPECT_THROW(context.Load(scene, templates.Get("scene.json")), KeyNotFoundError);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scene.Find("Scene"), nullptr);
    Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(ContainerTest, SceneContextRunsOnObjectsBuiltInCode) {
    SceneContext context(container);
    context.AddFromScene<Provider>();
    // AddComponent would normally create at once, but Run holds OnCreate back until the builder
    // has returned and injection is done. That is why create:provider comes after inject:opener
    // although the Provider was added first.
    context.Run(scene, [](Scene& s) {
        auto& a = s.CreateObject("a");
        a.AddComponent<Provider>();
        a.AddComponent<Opener>();
    });
    EXPECT_EQ(events, (Events{"inject:opener", "create:provider", "create:opener:wired"}));
}

// Uses no fixture, so no engine is running to supply a default scene. The first Instantiate
// therefore throws, and the same call works once a scene is bound. The scene is declared before
// the container and so outlives the reference bound in it.
TEST(ContainerSceneTest, WithoutAParentTheBoundSceneIsUsed) {
    TypeRegistry registry;
    registry.RegisterComponent<Label>("Label");
    AssetLibrary assets(kFixtures, registry);
    TemplateLibrary templates(assets);
    Scene scene;
    Container container;
    EXPECT_THROW(container.Instantiate(templates.Get("popup.json"), nullptr), NullReferenceError)
        << "no engine runs and no scene is bound";
    container.Bind(scene);
    SceneObject& root = container.Instantiate(templates.Get("popup.json"), nullptr);
    EXPECT_EQ(scene.Roots().front().get(), &root);
    EXPECT_EQ(root.GetComponent<Label>()->text, "Pop");
}

}  // namespace container_fixture
