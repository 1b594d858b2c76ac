/*
 * Checks that template and data files become live scene objects with the values, references and
 * shared assets they describe. The small types at the top expose their fields through a static
 * Describe; the fixture registers them by name, then hands the TypeRegistry to an AssetLibrary and
 * that to a TemplateLibrary over one folder. A test asks for a file by relative path, instantiates
 * it into the fixture's Scene and compares the result with values written in that file, so fixture
 * files and expectations have to change together. Load and parse counters show what is shared
 * instead of made again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/type_registry.h"

using namespace engine;

namespace {

// Derived from this source file's own path, so the tests don't depend on the working directory,
// but the source tree has to be present when they run. It has no trailing slash; the expected
// paths below add "/images/..." themselves.
const std::string kFixtures =
    (std::filesystem::path(__FILE__).parent_path() / "data" / "templates").string();

enum class Temper { Calm, Angry };

// A plain record with no engine base class, used as a single field and as a list element. Its
// defaults are part of the test: an entry that gives only a weight has to stay white.
struct Tint {
    Color color = Color::White();
    float weight = 1.0f;
    static void Describe(TypeDescription<Tint>& d) {
        d.Field("color", &Tint::color).Field("weight", &Tint::weight);
    }
};

class Settings : public DataAsset {
  public:
    float duration = 0;
    // Defaults to Angry because data/settings.json is expected to give Calm while its fallback
    // leaves the field out. With Calm as the default, neither check could tell a read value from
    // an untouched one.
    Temper mood = Temper::Angry;
    std::vector<Tint> tints;
    TemplateRef page;
    std::shared_ptr<Settings> fallback;
    // Not listed in Describe, so it counts OnLoaded calls and nothing else.
    int loadedCalls = 0;
    void OnLoaded() override { ++loadedCalls; }
    static void Describe(TypeDescription<Settings>& d) {
        d.Field("duration", &Settings::duration)
            .Field("mood", &Settings::mood)
            .Field("tints", &Settings::tints)
            .Field("page", &Settings::page)
            .Field("fallback", &Settings::fallback);
    }
};

// A second data asset type, needed to ask for one file under the wrong type and then under the
// right one.
class OtherData : public DataAsset {
  public:
    std::string name;
    static void Describe(TypeDescription<OtherData>& d) { d.Field("name", &OtherData::name); }
};

struct Sound {
    std::string path;
};

// Stands in for the interface layer's RectTransform; fields go through setters.
class TestRect : public Component {
  public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, anchoredPosition{0.0f}, sizeDelta{100.0f};
    // Tells a value that went through SetSizeDelta from one written straight into the member.
    int setterCalls = 0;
    void SetSizeDelta(glm::vec2 v) {
        sizeDelta = v;
        ++setterCalls;
    }
    // The first three fields are bound as member pointers, while sizeDelta is bound to its setter.
    // That mix lets one component cover both ways of applying a value.
    static void Describe(TypeDescription<TestRect>& d) {
        d.Field("anchorMin", &TestRect::anchorMin)
            .Field("anchorMax", &TestRect::anchorMax)
            .Field("anchoredPosition", &TestRect::anchoredPosition)
            .Property("sizeDelta", &TestRect::SetSizeDelta);
    }
};

class Label : public Component {
  public:
    std::string text;
    int created = 0;
    void OnCreate() override { ++created; }

  private:
    // Describe is private here, so registering Label compiles only through this friend. The other
    // types keep theirs public, which covers both cases.
    friend struct engine::DescribeAccess;
    static void Describe(TypeDescription<Label>& d) { d.Field("text", &Label::text); }
};

class Clicker : public Component {
  public:
    Ref<Label> label;
    static void Describe(TypeDescription<Clicker>& d) { d.Field("label", &Clicker::label); }
};

// Refers to components inside nested templates: the two Clickers, and a Label one level deeper
// than the Clicker that sits beside it.
class Dialog : public Component {
  public:
    Ref<Clicker> ok, cancel;
    Ref<Label> okLabel;
    static void Describe(TypeDescription<Dialog>& d) {
        d.Field("ok", &Dialog::ok)
            .Field("cancel", &Dialog::cancel)
            .Field("okLabel", &Dialog::okLabel);
    }
};

// Holds one field for each kind of value the loader is tested on. Initial values differ from those
// expected from kinds.json, so a field that is skipped shows up as a failure. A new field needs
// the member, its line in Describe, a value in the file and an expectation.
class Everything : public Component {
  public:
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    float ratio = 0;
    double precise = 0;
    std::string title;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    Color tint, tintAlpha;
    Temper mood = Temper::Calm;
    HAlign align = HAlign::Left;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::vector<Color> palette;
    std::vector<Tint> tints;
    Tint single;
    Ref<SceneObject> target, self;
    Ref<Label> label;
    std::vector<Ref<Label>> labels;
    // emptyTexture starts out non-null on purpose: only then does a null in the file have a
    // visible effect.
    std::shared_ptr<Texture2D> texture, emptyTexture = std::make_shared<Texture2D>("x");
    std::shared_ptr<Sprite> sprite, sliced;
    std::shared_ptr<Font> font;
    TemplateRef popup;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Sound> sound;
    // Described but expected to keep its default, which shows that a field absent from the file is
    // left alone.
    std::string untouched = "default";

    static void Describe(TypeDescription<Everything>& d) {
        d.Field("flag", &Everything::flag)
            .Field("count", &Everything::count)
            .Field("small", &Everything::small)
            .Field("ratio", &Everything::ratio)
            .Field("precise", &Everything::precise)
            .Field("title", &Everything::title)
            .Field("v2", &Everything::v2)
            .Field("v3", &Everything::v3)
            .Field("v4", &Everything::v4)
            .Field("tint", &Everything::tint)
            .Field("tintAlpha", &Everything::tintAlpha)
            .Field("mood", &Everything::mood)
            .Field("align", &Everything::align)
            .Field("numbers", &Everything::numbers)
            .Field("words", &Everything::words)
            .Field("palette", &Everything::palette)
            .Field("tints", &Everything::tints)
            .Field("single", &Everything::single)
            .Field("target", &Everything::target)
            .Field("self", &Everything::self)
            .Field("label", &Everything::label)
            .Field("labels", &Everything::labels)
            .Field("texture", &Everything::texture)
            .Field("emptyTexture", &Everything::emptyTexture)
            .Field("sprite", &Everything::sprite)
            .Field("sliced", &Everything::sliced)
            .Field("font", &Everything::font)
            .Field("popup", &Everything::popup)
            .Field("settings", &Everything::settings)
            .Field("sound", &Everything::sound)
            .Field("untouched", &Everything::untouched);
    }
};

class CountedBase : public Component {};
// A global, because the registry constructs Counted by itself and a test has no other way to see
// when that happens.
int g_constructed = 0;
class Counted : public CountedBase {
  public:
    Counted() { ++g_constructed; }
};
class Pointer : public Component {
  public:
    // Typed as the base, which is never registered under a name; the object it points at carries
    // the derived Counted.
    Ref<CountedBase> target;
    static void Describe(TypeDescription<Pointer>& d) { d.Field("target", &Pointer::target); }
};

class TemplateLibraryTest : public ::testing::Test {
  protected:
    // The members below are already constructed when this body runs, so both libraries exist
    // before any type is registered. That works because nothing is loaded until a test body asks
    // for it.
    TemplateLibraryTest() {
        RegisterEngineTemplateTypes(registry);
        registry.RegisterEnum<Temper>({{"Calm", Temper::Calm}, {"Angry", Temper::Angry}});
        registry.RegisterComponent<TestRect>("RectTransform");
        registry.RegisterComponent<Label>("Label");
        registry.RegisterComponent<Clicker>("Clicker");
        registry.RegisterComponent<Dialog>("Dialog");
        registry.RegisterComponent<Everything>("Everything");
        registry.RegisterComponent<Counted>("Counted");
        registry.RegisterComponent<Pointer>("Pointer");
        registry.RegisterDataAsset<Settings>("Settings");
        registry.RegisterDataAsset<OtherData>("OtherData");
        // The loader receives the full path, not the relative one, as the sound check in the first
        // test shows. It captures this to count its calls, so it is tied to the lifetime of the
        // fixture.
        registry.RegisterAssetLoader<Sound>("Sound", [this](const std::string& path) {
            ++soundLoads;
            return std::make_shared<Sound>(Sound{path});
        });
    }

    int soundLoads = 0;
    // Declaration order matters from here on: assets is built from registry and templates from
    // assets. Destruction runs in reverse, so the scene goes first and the registry last.
    TypeRegistry registry;
    AssetLibrary assets{kFixtures, registry};
    TemplateLibrary templates{assets};
    Scene scene;
};

TEST_F(TemplateLibraryTest, EveryFieldKindIsReadFromTheFile) {
    SceneObject& root = Instantiate(scene, templates.Get("kinds.json"));
    auto* e = root.GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -42);
    // 200 fits an unsigned byte but not a signed one, where it would come out as -56.
    EXPECT_EQ(e->small, 200);
    EXPECT_FLOAT_EQ(e->ratio, 0.25f);
    // Compared at double precision: a value that had passed through float would be off by far more
    // than the four units in the last place allowed here.
    EXPECT_DOUBLE_EQ(e->precise, 2.5e-9);
    EXPECT_EQ(e->title, "Привет");
    EXPECT_EQ(e->v2, glm::vec2(1, 2));
    EXPECT_EQ(e->v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(e->v4, glm::vec4(1, 2, 3, 4.5f));
    EXPECT_FLOAT_EQ(e->tint.r, 1.0f);
    EXPECT_NEAR(e->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(e->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(e->tint.a, 1.0f);
    EXPECT_NEAR(e->tintAlpha.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(e->mood, Temper::Angry);
    EXPECT_EQ(e->align, HAlign::Right);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->words, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(e->palette.size(), 2u);
    EXPECT_EQ(e->palette[1], Color::Black());
    ASSERT_EQ(e->tints.size(), 2u);
    EXPECT_EQ(e->tints[0].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(e->tints[0].weight, 0.5f);
    EXPECT_EQ(e->tints[1].color, Color::White()) << "absent record fields keep their default";
    EXPECT_FLOAT_EQ(e->tints[1].weight, 2.0f);
    EXPECT_EQ(e->single.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(e->untouched, "default");

    // References are compared by address with objects found by path in the same instance. They
    // have to point into this tree, not at some equal copy.
    SceneObject* ok = root.Find("Panel/Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(e->target.Get(), ok);
    EXPECT_EQ(e->self.Get(), &root);
    EXPECT_EQ(e->label.Get(), ok->GetComponent<Label>());
    ASSERT_EQ(e->labels.size(), 2u);
    EXPECT_EQ(e->labels[1].Get(), root.Find("Title")->GetComponent<Label>());

    ASSERT_TRUE(e->texture);
    // A loaded asset reports its full path, whereas the TemplateRef further down keeps the
    // relative path it was given.
    EXPECT_EQ(e->texture->Path(), kFixtures + "/images/pixel.png");
    EXPECT_EQ(e->emptyTexture, nullptr) << "null empties an asset field";
    ASSERT_TRUE(e->sprite);
    EXPECT_EQ(e->sprite->texture, e->texture) << "one texture per image";
    EXPECT_EQ(e->sprite->rect, (RectF{0, 0, 4, 2})) << "the whole image";
    EXPECT_EQ(e->sprite->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(e->sprite->pixelsPerUnit, 100.0f);
    ASSERT_TRUE(e->sliced);
    EXPECT_EQ(e->sliced->border, glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(e->sliced->pixelsPerUnit, 50.0f);
    EXPECT_EQ(e->sliced->pivot, glm::vec2(0, 1));
    ASSERT_TRUE(e->font);
    EXPECT_EQ(e->font->Path(), kFixtures + "/fonts/test.ttf");
    EXPECT_EQ(e->popup.Path(), "popup.json");
    // Get is what loads popup.json; checking Path on the line before needs no file access.
    EXPECT_EQ(e->popup.Get()->RootName(), "popup") << "a root without a name takes the file's";
    ASSERT_TRUE(e->settings);
    EXPECT_FLOAT_EQ(e->settings->duration, 0.5f);
    ASSERT_TRUE(e->sound);
    EXPECT_EQ(e->sound->path, kFixtures + "/sounds/beep.wav");
}

TEST_F(TemplateLibraryTest, ObjectFlagsTransformAndDisabledComponents) {
    SceneObject& root = Instantiate(scene, templates.Get("kinds.json"));
    SceneObject* panel = root.Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(panel->Layer(), 5);
    EXPECT_EQ(panel->Tag(), "Menu");
    EXPECT_EQ(panel->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(panel->LocalScale(), glm::vec3(2, 2, 2));
    // Turning the x axis shows the unit of the angle: a quarter turn about z takes (1, 0, 0) to
    // (0, 1, 0). The number 90 taken as radians would leave y near 0.894.
    const glm::vec3 right = panel->LocalRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 1.0f, 1e-5) << "rotation is in degrees";
    EXPECT_EQ(root.Tag(), "Untagged");

    auto* title = root.Find("Title")->GetComponent<Label>();
    EXPECT_EQ(title->created, 1);
    auto* okLabel = root.Find("Panel/Ok")->GetComponent<Label>();
    EXPECT_FALSE(okLabel->Enabled());
    EXPECT_EQ(okLabel->created, 0) << "objects of an inactive branch are created when activated";
    // Activation runs OnCreate before SetActive returns, with no frame in between. It does so even
    // though this Label is disabled: creation follows the object's active state, not the
    // component's enabled flag.
    panel->SetActive(true);
    EXPECT_EQ(okLabel->created, 1);
}

TEST_F(TemplateLibraryTest, NestedInstancesKeepTheirOwnReferencesAndTakeOverrides) {
    SceneObject& root = Instantiate(scene, templates.Get("dialog.json"));
    SceneObject* ok = root.Find("Buttons/Ok");
    SceneObject* cancel = root.Find("Buttons/Cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(ok->ActiveSelf());
    EXPECT_FALSE(cancel->ActiveSelf());
    EXPECT_EQ(cancel->Layer(), 3);

    auto* okClicker = ok->GetComponent<Clicker>();
    auto* cancelClicker = cancel->GetComponent<Clicker>();
    // Ok and Cancel come from the same button file, so a reference resolved once per file instead
    // of once per copy would make both Clickers point at one Label.
    EXPECT_EQ(okClicker->label.Get(), ok->Find("Label")->GetComponent<Label>());
    EXPECT_EQ(cancelClicker->label.Get(), cancel->Find("Label")->GetComponent<Label>());

    auto* dialog = root.GetComponent<Dialog>();
    EXPECT_EQ(dialog->ok.Get(), okClicker);
    EXPECT_EQ(dialog->cancel.Get(), cancelClicker);
    EXPECT_EQ(dialog->okLabel.Get(), ok->Find("Label")->GetComponent<Label>());

    auto* okRect = ok->GetComponent<TestRect>();
    auto* cancelRect = cancel->GetComponent<TestRect>();
    EXPECT_EQ(okRect->sizeDelta, glm::vec2(200, 80)) << "from the nested file";
    EXPECT_EQ(okRect->anchoredPosition, glm::vec2(-120, 0)) << "override";
    EXPECT_EQ(cancelRect->sizeDelta, glm::vec2(150, 60)) << "override after the nested value";
    // Two calls for one instance: the nested file's 200 by 80 is applied first, then the override
    // of 150 by 60. The override doesn't replace the earlier write, so a setter with side effects
    // sees both values.
    EXPECT_EQ(cancelRect->setterCalls, 2) << "properties go through their setter";
    EXPECT_EQ(root.GetComponent<TestRect>()->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(ok->Components().front().get(), okRect) << "\"rect\" is the first component";
}

TEST_F(TemplateLibraryTest, EachInstanceReferencesItsOwnObjects) {
    SceneObject& first = Instantiate(scene, templates.Get("dialog.json"));
    // The second instance is parented under the first, so the first tree contains two copies of
    // every path. Each Dialog still has to find its own buttons.
    SceneObject& second = Instantiate(scene, templates.Get("dialog.json"), &first);
    EXPECT_EQ(second.Parent(), &first);
    auto* d1 = first.GetComponent<Dialog>();
    auto* d2 = second.GetComponent<Dialog>();
    EXPECT_EQ(d1->ok.Get(), first.Find("Buttons/Ok")->GetComponent<Clicker>());
    EXPECT_EQ(d2->ok.Get(), second.Find("Buttons/Ok")->GetComponent<Clicker>());
    EXPECT_NE(d1->ok.Get(), d2->ok.Get());
    // Copied out first because d2 belongs to the instance about to be destroyed and can't be read
    // afterwards.
    Ref<Clicker> secondOk = d2->ok;
    scene.Destroy(second);
    // No engine runs frames in this fixture, so the test has to run the destruction pass itself.
    scene.RunDestruction();
    EXPECT_FALSE(secondOk) << "references into a destroyed instance read as gone";
    EXPECT_TRUE(d1->ok);
}

TEST_F(TemplateLibraryTest, FilesAreParsedOnceAndSharedAfterwards) {
    EXPECT_EQ(templates.ParseCount(), 0u);
    TemplateRef ref = templates.Get("dialog.json");
    EXPECT_EQ(templates.ParseCount(), 0u) << "a handle reads nothing";
    auto compiled = ref.Get();
    EXPECT_EQ(templates.ParseCount(), 2u) << "dialog.json and the nested button";
    // The count includes nested content: the root, Buttons, Ok, Cancel and the Label inside each
    // of the two buttons make 6.
    EXPECT_EQ(compiled->ObjectCount(), 6u);
    for (int i = 0; i < 20; ++i) Instantiate(scene, ref);
    for (int i = 0; i < 5; ++i) Instantiate(scene, templates.Get("widgets/button.json"));
    EXPECT_EQ(templates.ParseCount(), 2u);
    EXPECT_EQ(templates.Load("dialog.json"), compiled);
    EXPECT_TRUE(templates.Get("dialog.json") == ref);
    // 20 dialogs and 5 buttons, all created without a parent, make 25 roots, while the parse count
    // stays at 2.
    EXPECT_EQ(scene.Roots().size(), 25u);
}

TEST_F(TemplateLibraryTest, ReferencesToABaseTypeAreCheckedWithoutMakingInstances) {
    // The global outlives the fixture, so a repeated run in the same process would otherwise start
    // from the previous count.
    g_constructed = 0;
    auto compiled = templates.Load("counted.json");
    EXPECT_EQ(g_constructed, 0) << "compiling constructs no component";
    SceneObject& root = Instantiate(scene, *compiled);
    EXPECT_EQ(g_constructed, 1);
    EXPECT_EQ(root.GetComponent<Pointer>()->target.Get(),
              root.Find("Child")->GetComponent<Counted>());
}

TEST_F(TemplateLibraryTest, DataAssetsAreSharedPerPath) {
    auto settings = assets.LoadData<Settings>("data/settings.json");
    EXPECT_EQ(settings->AssetPath(), "data/settings.json");
    EXPECT_EQ(settings->mood, Temper::Calm);
    ASSERT_EQ(settings->tints.size(), 1u);
    EXPECT_EQ(settings->page.Path(), "popup.json");
    ASSERT_TRUE(settings->fallback);
    EXPECT_FLOAT_EQ(settings->fallback->duration, 1.0f);
    EXPECT_EQ(settings->fallback->mood, Temper::Angry) << "absent fields keep their default";
    EXPECT_EQ(settings->loadedCalls, 1);
    // One parse for settings.json and one for the fallback it refers to. The later loads,
    // including the one made through a component field, must not raise this number.
    EXPECT_EQ(assets.DataAssetParses(), 2u);

    EXPECT_EQ(assets.LoadData<Settings>("data/settings.json"), settings);
    EXPECT_EQ(assets.LoadData<Settings>("data/fallback.json"), settings->fallback);
    SceneObject& root = Instantiate(scene, templates.Get("kinds.json"));
    EXPECT_EQ(root.GetComponent<Everything>()->settings, settings) << "same instance from a field";
    EXPECT_EQ(assets.DataAssetParses(), 2u);
    EXPECT_EQ(settings->loadedCalls, 1);

    // Asking for the file under the wrong type throws, and the next line shows that the failed
    // attempt doesn't block a later load under the right type.
    EXPECT_THROW(assets.LoadData<Settings>("data/other.json"), TemplateError);
    EXPECT_EQ(assets.LoadData<OtherData>("data/other.json")->name, "x");
}

TEST_F(TemplateLibraryTest, AssetsAreMadeOncePerPath) {
    Instantiate(scene, templates.Get("kinds.json"));
    Instantiate(scene, templates.Get("kinds.json"));
    // kinds.json was instantiated twice, yet its sound came from the loader once.
    EXPECT_EQ(soundLoads, 1);
    EXPECT_EQ(assets.LoadTexture("images/pixel.png"),
              assets.LoadSprite("images/pixel.png")->texture);
    EXPECT_EQ(assets.LoadSprite("images/pixel.png"), assets.LoadSprite("images/pixel.png"));
    // The options are part of a sprite's identity: the same image with another border gives a
    // different Sprite, while equal options give back the same one.
    SpriteOptions sliced;
    sliced.border = {2, 2, 2, 2};
    EXPECT_NE(assets.LoadSprite("images/pixel.png", sliced), assets.LoadSprite("images/pixel.png"));
    EXPECT_EQ(assets.LoadFont("fonts/test.ttf"), assets.LoadFont("fonts/test.ttf"));

    // A loader of the library itself serves before the registry's.
    int local = 0;
    // Captures a local by reference although the library outlives the test body, so no OtherData
    // may be loaded through it once the body has ended.
    assets.RegisterLoader<OtherData>([&](const std::string&) {
        ++local;
        return std::make_shared<OtherData>();
    });
    auto a = assets.Load<OtherData>("sounds/beep.wav");
    EXPECT_EQ(assets.Load<OtherData>("sounds/beep.wav"), a);
    EXPECT_EQ(local, 1);
}

TEST_F(TemplateLibraryTest, PathsMayNotLeaveTheAssetFolder) {
    EXPECT_THROW(assets.FullPath("/etc/passwd"), ArgumentError);
    // Steps into images, back to the asset folder and then one level above it. The path as a whole
    // counts, not just how it begins.
    EXPECT_THROW(assets.FullPath("images/../../secret.png"), ArgumentError);
    EXPECT_THROW(assets.FullPath(""), ArgumentError);
    // This leads out of the folder and straight back to a file that exists, and is still refused.
    // Exists answers false where FullPath throws.
    EXPECT_FALSE(assets.Exists("../templates/kinds.json"));
    EXPECT_EQ(assets.FullPath("images/pixel.png"), kFixtures + "/images/pixel.png");
}

TEST_F(TemplateLibraryTest, UnsetAndOrphanedReferencesFailCleanly) {
    TemplateRef unset;
    EXPECT_FALSE(unset);
    EXPECT_THROW(unset.Get(), NullReferenceError);
    EXPECT_THROW(Instantiate(scene, unset), NullReferenceError);

    TemplateRef orphan;
    {
        // Both libraries end with this block, the template library first, while the handle lives
        // on outside. Getting from it must then raise an error instead of reaching into the dead
        // library.
        AssetLibrary otherAssets(kFixtures, registry);
        TemplateLibrary other(otherAssets);
        orphan = other.Get("popup.json");
    }
    EXPECT_THROW(orphan.Get(), NullReferenceError);
}

TEST_F(TemplateLibraryTest, CreatingUnderADestroyedParentFails) {
    SceneObject& parent = scene.CreateObject("parent");
    // Without a destruction pass the object is only marked, so the reference is still valid to
    // pass on; the mark alone has to make Instantiate refuse it.
    scene.Destroy(parent);
    EXPECT_THROW(Instantiate(scene, templates.Get("popup.json"), &parent), NullReferenceError);
    // A live parent from another scene is a different mistake and is reported with a different
    // error type.
    Scene other;
    SceneObject& foreign = other.CreateObject("foreign");
    EXPECT_THROW(Instantiate(scene, templates.Get("popup.json"), &foreign), ArgumentError);
}

TEST(TypeRegistryTest, RegistrationMistakesAreReported) {
    // The field name "type" can't be used by a component, so describing one under that name fails
    // at registration.
    struct Reserved : Component {
        bool type = false;
        static void Describe(TypeDescription<Reserved>& d) { d.Field("type", &Reserved::type); }
    };
    struct Twice : Component {
        int a = 0;
        static void Describe(TypeDescription<Twice>& d) {
            d.Field("a", &Twice::a).Field("a", &Twice::a);
        }
    };
    // A fresh registry without the engine's own types, so the final list of names holds just what
    // this test registered.
    TypeRegistry registry;
    registry.RegisterComponent<Label>("Label");
    EXPECT_THROW(registry.RegisterComponent<Clicker>("Label"), ArgumentError);
    // The rule holds in both directions: one name can't stand for two types, and one type can't
    // have two names.
    EXPECT_THROW(registry.RegisterComponent<Label>("Other"), ArgumentError);
    EXPECT_THROW(registry.RegisterComponent<Reserved>("Reserved"), ArgumentError);
    EXPECT_THROW(registry.RegisterComponent<Twice>("Twice"), ArgumentError);
    EXPECT_THROW(registry.RegisterEnum<Temper>({{"Calm", Temper::Calm}, {"Calm", Temper::Angry}}),
                 ArgumentError);
    EXPECT_EQ(registry.NameOf(typeid(Label)), "Label");
    EXPECT_EQ(registry.NameOf(typeid(Tint)), "Tint") << "unregistered types by their short name";
    // Only the qualifiers in front of the outer name are dropped. Cutting at the last "::" of the
    // whole string would leave "Page>", so those inside the angle brackets must not count.
    EXPECT_EQ(ShortTypeName("app::detail::Map<std::string, app::Page>"),
              "Map<std::string, app::Page>");
    // The rejected registrations left nothing behind: Label is still the one name listed.
    EXPECT_EQ(registry.ComponentNames(), std::vector<std::string>{"Label"});
}

}  // namespace
