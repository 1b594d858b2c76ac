// Creating objects from a compiled template: a 200-object page (19 nested rows of 10 plus
// 9 plain objects) created 1,000 times, with and without injection, and the one-off cost of
// parsing and compiling it. The parse counter shows that no creation reads JSON again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Maps to the strings "Left", "Center" and "Right" through RegisterEnum in the Fixture
// constructor; the cells in the JSON use "Center".
enum class Align { Left, Center, Right };

class BenchRect : public Component {
  public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f},
        sizeDelta{100.0f};
    static void Describe(TypeDescription<BenchRect>& d) {
        d.Field("anchorMin", &BenchRect::anchorMin)
            .Field("anchorMax", &BenchRect::anchorMax)
            .Field("pivot", &BenchRect::pivot)
            .Field("anchoredPosition", &BenchRect::anchoredPosition)
            .Field("sizeDelta", &BenchRect::sizeDelta);
    }
};

class BenchLabel : public Component {
  public:
    std::string text;
    Color color;
    int size = 32;
    Align align = Align::Left;
    static void Describe(TypeDescription<BenchLabel>& d) {
        d.Field("text", &BenchLabel::text)
            .Field("color", &BenchLabel::color)
            .Field("size", &BenchLabel::size)
            .Field("align", &BenchLabel::align);
    }
};

// Templates can set just `label`, since Describe leaves `container` out. The row template gives
// that field the name of a child object, "Cell0", so creating a row also exercises reference
// resolution.
class BenchButton : public Component {
  public:
    Ref<BenchLabel> label;
    // Not owned, and null until Inject runs; the container must outlive the button for the pointer
    // to stay valid.
    Container* container = nullptr;
    void Inject(Container& c) override { container = &c; }
    static void Describe(TypeDescription<BenchButton>& d) { d.Field("label", &BenchButton::label); }
};

// Returns one JSON object without a trailing comma, so callers place the separators. `i` affects
// just the name: Child(0) gives "Cell0" and Child(100) gives "Cell100".
std::string Child(int i) {
    return R"({"name": "Cell)" + std::to_string(i) +
           R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
             "components": [{"type": "Label", "text": "Cell text", "color": "#202020FF",
                             "size": 40, "align": "Center"}]})";
}

class Fixture {
  public:
    Fixture() {
        std::random_device rd;
        // The random suffix keeps runs that overlap from sharing a directory.
        root_ = fs::temp_directory_path() / ("template-bench-" + std::to_string(rd()));
        fs::create_directories(root_ / "templates");
        std::string row = R"({"name": "Row", "rect": {"sizeDelta": [1000, 120]},
            "components": [{"type": "Button", "label": "Cell0"}], "children": [)";
        // Nine cells plus the row itself make 10 objects. Counting has to start at 0, because the
        // row's button refers to "Cell0".
        for (int i = 0; i < 9; ++i) {
            if (i) row += ',';
            row += Child(i);
        }
        row += "]}";
        Write("templates/row.json", row);
        std::string page = R"({"name": "Page", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
            "children": [)";
        // Each row entry ends with a comma, which is valid JSON only because plain cells follow.
        // Rows are 120 high and placed 130 apart, so Row1 sits at y = -130 and Row18 at y = -2340.
        for (int i = 0; i < 19; ++i) {
            page += R"({"template": "row.json", "name": "Row)" + std::to_string(i) +
                    R"(", "rect": {"anchoredPosition": [0, )" + std::to_string(-130 * i) + "]}},";
        }
        // No comma goes before the first cell, as the last row already wrote one. With the page
        // root the total is 1 + 19 * 10 + 9 = 200 objects. The names run from Cell100 to Cell108,
        // clear of the Cell0 to Cell8 used inside rows.
        for (int i = 0; i < 9; ++i) {
            if (i) page += ',';
            page += Child(100 + i);
        }
        page += "]}";
        Write("templates/page.json", page);

        registry.RegisterEnum<Align>(
            {{"Left", Align::Left}, {"Center", Align::Center}, {"Right", Align::Right}});
        // The names given here must match the "type" values in the JSON above, such as "Label" and
        // "Button".
        registry.RegisterComponent<BenchRect>("RectTransform");
        registry.RegisterComponent<BenchLabel>("Label");
        registry.RegisterComponent<BenchButton>("Button");
    }
    ~Fixture() {
        // The error_code overload reports a failed removal through `ec` instead of throwing, which
        // matters in a destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Root() const { return root_.string(); }

    TypeRegistry registry;

  private:
    void Write(const std::string& path, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is flushed
        // before any library reads the file.
        std::ofstream(root_ / path) << text;
    }
    fs::path root_;
};

// Built on the first call, so the files are written once per process and removed at exit.
// Benchmarks call this before their timed loop, which keeps the file writing out of the results.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Call it after the loop, with `objects` summed over all iterations. 200,000 objects in 1,000
// iterations give "objects" = 200, while kIsRate divides the total by the measured time.
void Report(benchmark::State& state, const TemplateLibrary& templates, std::size_t objects) {
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
    state.counters["objects"] = static_cast<double>(objects / state.iterations());
    state.counters["parses"] = static_cast<double>(templates.ParseCount());
}

// Creates the page 1,000 times with `create`; the destruction of each instance is not timed.
template <class Create>
void CreatePages(benchmark::State& state, Create create) {
    Fixture& f = Shared();
    AssetLibrary assets(f.Root(), f.registry);
    TemplateLibrary templates(assets);
    TemplateRef page = templates.Get("page.json");
    Scene scene;
    std::size_t objects = 0;
    (void)page.Get();
    // The baseline is read after page.Get() and before the loop, so "reparses" counts just what
    // the loop caused; 0 means each creation used the cached template.
    const std::size_t parsesAfterFirstLoad = templates.ParseCount();
    for (auto _ : state) {
        SceneObject& root = create(scene, page);
        // Counted while the page is alive. The scene is emptied in every iteration, so this adds
        // one page's objects and not a growing total.
        objects += scene.ObjectCount();
        state.PauseTiming();
        scene.Destroy(root);
        scene.RunDestruction();
        state.ResumeTiming();
    }
    Report(state, templates, objects);
    state.counters["reparses"] = static_cast<double>(templates.ParseCount() - parsesAfterFirstLoad);
}

// Plain creation.
void BM_CreatePage(benchmark::State& state) {
    CreatePages(state, [](Scene& scene, const TemplateRef& page) -> SceneObject& {
        return Instantiate(scene, page);
    });
}
BENCHMARK(BM_CreatePage)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Through the container: every component injected before its OnCreate.
void BM_CreatePageWithInjection(benchmark::State& state) {
    // Declared outside CreatePages, so it outlives the scene in there and the pointers that
    // BenchButton::Inject stores.
    Container container;
    CreatePages(state, [&](Scene& scene, const TemplateRef& page) -> SceneObject& {
        return container.Instantiate(page, scene);
    });
}
BENCHMARK(BM_CreatePageWithInjection)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A page's whole life: created, then destroyed at the end of the frame.
void BM_CreateAndDestroyPage(benchmark::State& state) {
    Fixture& f = Shared();
    AssetLibrary assets(f.Root(), f.registry);
    TemplateLibrary templates(assets);
    TemplateRef page = templates.Get("page.json");
    Scene scene;
    std::size_t objects = 0;
    for (auto _ : state) {
        SceneObject& root = Instantiate(scene, page);
        objects += scene.ObjectCount();
        // Unlike in CreatePages, the timer keeps running here, so destruction is part of the
        // measured time.
        scene.Destroy(root);
        scene.RunDestruction();
    }
    Report(state, templates, objects);
}
BENCHMARK(BM_CreateAndDestroyPage)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The one-off cost the cache saves: reading, parsing and compiling both files.
void BM_ParseAndCompilePage(benchmark::State& state) {
    Fixture& f = Shared();
    std::size_t parses = 0;
    for (auto _ : state) {
        // New libraries in each iteration start with an empty cache, which forces Load to do the
        // full work again.
        AssetLibrary assets(f.Root(), f.registry);
        TemplateLibrary templates(assets);
        benchmark::DoNotOptimize(templates.Load("page.json"));
        // The counter belongs to this iteration's library, so it is added up before that library
        // goes away.
        parses += templates.ParseCount();
    }
    state.counters["parses/iteration"] =
        static_cast<double>(parses) / static_cast<double>(state.iterations());
}
// No fixed iteration count: the benchmark library chooses one, which is why the parse counter is
// reported as a mean.
BENCHMARK(BM_ParseAndCompilePage)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stays outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
