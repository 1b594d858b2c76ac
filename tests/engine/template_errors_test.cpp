/*
 * Feeds broken templates and data assets to the engine's loaders and checks that the resulting
 * error names the file, the JSON pointer to the faulty value and the problem. A table of cases
 * supplies the files; one parameterised test writes them to a temporary folder, loads the entry
 * file and looks for fragments in the message. The component and asset types declared here exist
 * to give the loaders a field of each kind to reject. Further tests cover types missing from the
 * registry and ValidateAssets, which goes through a whole folder and returns its errors as a list
 * instead of throwing.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/assets.h"
#include "engine/check_assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Registered under the names "Calm" and "Angry"; an unknown value such as "Happy" is answered with
// that list.
enum class Mood { Calm, Angry };

// A plain record, neither component nor asset, used as a list item. A wrong key in the second item
// must give a pointer with the index in it: /components/0/recs/1/wieght.
struct Rec {
    float weight = 0;
    static void Describe(TypeDescription<Rec>& d) { d.Field("weight", &Rec::weight); }
};

// The data asset most cases load, under the type name "Conf".
class Conf : public DataAsset {
  public:
    float duration = 0;
    // Refers to another asset of the same type, which is what lets two files form a cycle:
    // data/a.json names data/b.json, which names data/a.json again.
    std::shared_ptr<Conf> next;
    // An object path has meaning only inside a template's tree, so giving this field in a data
    // file is an error.
    Ref<SceneObject> where;
    static void Describe(TypeDescription<Conf>& d) {
        d.Field("duration", &Conf::duration)
            .Field("next", &Conf::next)
            .Field("where", &Conf::where);
    }
};

// A valid asset of the wrong type: a field expecting Conf that points to it must be refused with
// both type names in the message.
class OtherAsset : public DataAsset {};

// An asset whose fields can each be well formed and still not fit together.
class Checked : public DataAsset {
  public:
    int min = 0, max = 0;
    // Runs after the fields are filled in. With min 3 and max 1 it throws an ArgumentError, which
    // must reach the caller as a TemplateError that starts with the file's path; equal bounds
    // pass.
    void OnLoaded() override {
        if (min > max) throw ArgumentError("min is above max");
    }
    static void Describe(TypeDescription<Checked>& d) {
        d.Field("min", &Checked::min).Field("max", &Checked::max);
    }
};

// Target type for component references. The dangling case points at "Panel", which exists but
// carries a Widget and no Marker, so finding the object is not enough.
class Marker : public Component {};

// Stands in the registry under the name "RectTransform", the component that the "rect" key of an
// object or a template instance refers to. Its field name must match the key used there,
// "sizeDelta".
class SizedRect : public Component {
  public:
    glm::vec2 size{0.0f};
    static void Describe(TypeDescription<SizedRect>& d) { d.Field("sizeDelta", &SizedRect::size); }
};

// One field for each kind of value the loader converts, so a case can break a single one and leave
// the others at their defaults.
class Widget : public Component {
  public:
    // Numbers are not taken as truth values: 1 is an error.
    bool flag = false;
    // Whole numbers only: 1.5 is refused rather than rounded, as is the string "three".
    int count = 0;
    // Written as #RRGGBB. The three-digit form "#FFF" and non-hexadecimal digits are errors.
    Color color;
    Mood mood = Mood::Calm;
    // A bad item is located by its index from 0: in [1, 2, "x"] the pointer ends in /numbers/2.
    std::vector<int> numbers;
    // Takes a list of exactly two numbers; [1] is reported as "a list of 1 item".
    glm::vec2 size{0.0f};
    // Given as a path such as "Panel/Nope" below the object that holds the component. An empty
    // path is an error too, not a way to say "none".
    Ref<SceneObject> target;
    Ref<Marker> marker;
    // Given either as an image path or as an object with "image" and further keys. Paths that are
    // absolute or climb out of the asset folder are refused.
    std::shared_ptr<Sprite> sprite;
    // Names a template without nesting it; a missing file is still reported when the template that
    // holds the field is loaded.
    TemplateRef next;
    std::shared_ptr<Conf> conf;
    std::vector<Rec> recs;
    static void Describe(TypeDescription<Widget>& d) {
        d.Field("flag", &Widget::flag)
            .Field("count", &Widget::count)
            .Field("color", &Widget::color)
            .Field("mood", &Widget::mood)
            .Field("numbers", &Widget::numbers)
            .Field("size", &Widget::size)
            .Field("target", &Widget::target)
            .Field("marker", &Widget::marker)
            .Field("sprite", &Widget::sprite)
            .Field("next", &Widget::next)
            .Field("conf", &Widget::conf)
            .Field("recs", &Widget::recs);
    }
};

// Fills a registry with the names used in the JSON of this file. Tests that want a type to be
// unknown leave this call out or register their own.
void RegisterTypes(TypeRegistry& registry) {
    registry.RegisterEnum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    registry.RegisterComponent<Widget>("Widget");
    registry.RegisterComponent<Marker>("Marker");
    registry.RegisterComponent<SizedRect>("RectTransform");
    registry.RegisterDataAsset<Conf>("Conf");
    registry.RegisterDataAsset<OtherAsset>("Other");
    registry.RegisterDataAsset<Checked>("Checked");
}

// A correct template, used for the check after a failure and as a nested template. It has no
// RectTransform, which the case overriding "rect" on an instance relies on.
const char* const kGood = R"({"name": "Good", "components": [{"type": "Widget", "count": 1}]})";

// Chooses the entry point: Template goes through the template library and Instantiate, DataAsset
// through the asset library alone.
enum class Load { Template, DataAsset };

// A row of the table, filled by position, so a new field belongs at the end or every row has to
// change.
struct BrokenCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Path below the asset folder, mapped to the file's text. May be empty, as for the case whose
    // entry file is missing.
    std::map<std::string, std::string> files;
    Load load;
    // Relative to templates/ for a template ("t.json" is templates/t.json), but to the asset
    // folder itself for a data asset ("data/d.json").
    std::string path;
    // Pointers follow JSON Pointer escaping, where ~ becomes ~0 and / becomes ~1: the field
    // "a/b~c" is expected as /components/0/a~1b~0c. When the fault lies in a nested file, that
    // file is named and not the one loaded first.
    std::vector<std::string> expected;  // fragments of the message: file, pointer, problem
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Wraps raw JSON members, without braces, in a template with a single Widget, so a field's pointer
// begins with /components/0/. The text follows a comma and must therefore not be empty: Widget1 of
// "flag": 1 gives a component with "type" and "flag".
std::string Widget1(const std::string& fields) {
    return R"({"components": [{"type": "Widget", )" + fields + "}]}";
}

// Rows go from faults inside one template, through references between files, to data assets. A row
// should hold one fault, since the first error ends the load. The sprite with the misspelt key
// "bordr" has an image file that is not a PNG on purpose: the key must be reported, not the
// picture.
const std::vector<BrokenCase>& BrokenCases() {
    static const std::vector<BrokenCase> cases = {
        {"UnknownType",
         {{"templates/t.json", R"({"components": [{"type": "Nope"}]})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /components/0/type: ", "unknown component type 'Nope'"}},
        {"MissingType",
         {{"templates/t.json", R"({"components": [{"count": 1}]})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /components/0: ", "needs a \"type\""}},
        {"UnknownField",
         {{"templates/t.json", Widget1(R"("colr": "#FFFFFF")")}},
         Load::Template,
         "t.json",
         {"templates/t.json: /components/0/colr: ", "unknown field 'colr' of Widget", "color"}},
        {"EscapedFieldName",
         {{"templates/t.json", Widget1(R"("a/b~c": 1)")}},
         Load::Template,
         "t.json",
         {"templates/t.json: /components/0/a~1b~0c: ", "unknown field 'a/b~c' of Widget"}},
        {"WrongKind",
         {{"templates/t.json",
           R"({"children": [{}, {}, {"components": [{"type": "Widget", "count": "three"}]}]})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /children/2/components/0/count: ", "expected a whole number",
          "\"three\""}},
        {"FractionForInteger",
         {{"templates/t.json", Widget1(R"("count": 1.5)")}},
         Load::Template,
         "t.json",
         {"/components/0/count: ", "expected a whole number"}},
        {"NumberForBool",
         {{"templates/t.json", Widget1(R"("flag": 1)")}},
         Load::Template,
         "t.json",
         {"/components/0/flag: ", "expected true or false"}},
        {"BadColour",
         {{"templates/t.json",
           R"({"children": [{}, {}, {"components": [{"type": "Widget", "color": "#GG0000"}]}]})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /children/2/components/0/color: ", "expected a colour", "#RRGGBB"}},
        {"ShortColour",
         {{"templates/t.json", Widget1(R"("color": "#FFF")")}},
         Load::Template,
         "t.json",
         {"/components/0/color: ", "expected a colour"}},
        {"EmptyObjectPath",
         {{"templates/t.json", R"({"children": [{"name": "A"}],
                                   "components": [{"type": "Widget", "target": ""}]})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /components/0/target: ", "an empty object path"}},
        {"BadEnum",
         {{"templates/t.json", Widget1(R"("mood": "Happy")")}},
         Load::Template,
         "t.json",
         {"/components/0/mood: ", "unknown Mood value 'Happy'", "Calm, Angry"}},
        {"ListItemOfWrongKind",
         {{"templates/t.json", Widget1(R"("numbers": [1, 2, "x"])")}},
         Load::Template,
         "t.json",
         {"/components/0/numbers/2: ", "expected a whole number"}},
        {"VectorOfWrongSize",
         {{"templates/t.json", Widget1(R"("size": [1])")}},
         Load::Template,
         "t.json",
         {"/components/0/size: ", "expected a list of 2 numbers", "a list of 1 item"}},
        {"RecordUnknownField",
         {{"templates/t.json", Widget1(R"("recs": [{"weight": 1}, {"wieght": 1}])")}},
         Load::Template,
         "t.json",
         {"/components/0/recs/1/wieght: ", "unknown field 'wieght'"}},
        {"DanglingObjectReference",
         {{"templates/t.json",
           R"({"components": [{"type": "Widget", "target": "Panel/Nope"}],
               "children": [{"name": "Panel"}]})"}},
         Load::Template,
         "t.json",
         {"/components/0/target: ", "no object at path 'Panel/Nope'"}},
        {"DanglingComponentReference",
         {{"templates/t.json",
           R"({"components": [{"type": "Widget", "marker": "Panel"}],
               "children": [{"name": "Panel", "components": [{"type": "Widget"}]}]})"}},
         Load::Template,
         "t.json",
         {"/components/0/marker: ", "has no", "Marker"}},
        {"MissingNestedTemplate",
         {{"templates/t.json", R"({"children": [{"template": "gone.json"}]})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /children/0/template: ", "missing file 'templates/gone.json'"}},
        {"MissingTemplateField",
         {{"templates/t.json", Widget1(R"("next": "gone.json")")}},
         Load::Template,
         "t.json",
         {"/components/0/next: ", "missing file 'templates/gone.json'"}},
        {"MissingImage",
         {{"templates/t.json", Widget1(R"("sprite": "images/gone.png")")}},
         Load::Template,
         "t.json",
         {"/components/0/sprite: ", "missing file 'images/gone.png'"}},
        {"UnknownSpriteField",
         {{"templates/t.json",
           Widget1(R"("sprite": {"image": "images/p.png", "bordr": [1, 1, 1, 1]})")},
          {"images/p.png", "not really a png"}},
         Load::Template,
         "t.json",
         {"/components/0/sprite/bordr: ", "unknown sprite field"}},
        {"PathLeavingTheFolder",
         {{"templates/t.json", Widget1(R"("sprite": "../secret.png")")}},
         Load::Template,
         "t.json",
         {"/components/0/sprite: ", "invalid asset path '../secret.png'"}},
        {"AbsolutePath",
         {{"templates/t.json", Widget1(R"("sprite": "/etc/hostname")")}},
         Load::Template,
         "t.json",
         {"/components/0/sprite: ", "invalid asset path"}},
        {"MissingFile", {}, Load::Template, "absent.json", {"templates/absent.json: missing file"}},
        {"CyclicTemplates",
         {{"templates/a.json", R"({"children": [{"template": "b.json"}]})"},
          {"templates/b.json", R"({"children": [{"name": "x"}, {"template": "a.json"}]})"}},
         Load::Template,
         "a.json",
         {"templates/b.json: /children/1/template: ", "cyclic template reference",
          "templates/a.json -> templates/b.json -> templates/a.json"}},
        {"SelfNesting",
         {{"templates/a.json", R"({"children": [{"template": "a.json"}]})"}},
         Load::Template,
         "a.json",
         {"templates/a.json: /children/0/template: ", "cyclic template reference"}},
        {"InvalidJson",
         {{"templates/t.json", "{ \"name\": \"x\", "}},
         Load::Template,
         "t.json",
         {"templates/t.json: ", "invalid JSON"}},
        {"RootNotAnObject",
         {{"templates/t.json", "[1, 2]"}},
         Load::Template,
         "t.json",
         {"templates/t.json: ", "expected an object", "a list"}},
        {"LayerOutOfRange",
         {{"templates/t.json", R"({"children": [{"layer": 32}]})"}},
         Load::Template,
         "t.json",
         {"/children/0/layer: ", "out of range 0..31"}},
        {"UnknownObjectKey",
         {{"templates/t.json", R"({"childs": []})"}},
         Load::Template,
         "t.json",
         {"templates/t.json: /childs: ", "unknown object key 'childs'"}},
        {"EmptyName",
         {{"templates/t.json", R"({"children": [{"name": ""}]})"}},
         Load::Template,
         "t.json",
         {"/children/0/name: ", "may not be empty"}},
        {"EnabledNotABool",
         {{"templates/t.json", R"({"components": [{"type": "Widget", "enabled": "yes"}]})"}},
         Load::Template,
         "t.json",
         {"/components/0/enabled: ", "expected true or false"}},
        {"UnknownInstanceKey",
         {{"templates/t.json", R"({"children": [{"template": "w.json", "components": []}]})"},
          {"templates/w.json", kGood}},
         Load::Template,
         "t.json",
         {"/children/0/components: ", "unknown key 'components' for a template instance"}},
        {"RectOverrideWithoutRect",
         {{"templates/t.json",
           R"({"children": [{"template": "w.json", "rect": {"sizeDelta": [1, 1]}}]})"},
          {"templates/w.json", kGood}},
         Load::Template,
         "t.json",
         {"/children/0/rect: ", "has no RectTransform to override"}},
        {"RectGivenTwice",
         {{"templates/t.json", R"({"rect": {}, "components": [{"type": "RectTransform"}]})"}},
         Load::Template,
         "t.json",
         {"/components/0/type: ", "both"}},
        {"BrokenNestedFile",
         {{"templates/t.json", R"({"children": [{"template": "w.json"}]})"},
          {"templates/w.json", Widget1(R"("color": "red")")}},
         Load::Template,
         "t.json",
         {"templates/w.json: /components/0/color: ", "expected a colour"}},
        {"DataAssetOfWrongType",
         {{"templates/t.json", Widget1(R"("conf": "data/o.json")")},
          {"data/o.json", R"({"type": "Other"})"}},
         Load::Template,
         "t.json",
         {"/components/0/conf: ", "is a Other, expected Conf"}},
        {"MissingDataAsset",
         {{"templates/t.json", Widget1(R"("conf": "data/gone.json")")}},
         Load::Template,
         "t.json",
         {"/components/0/conf: ", "missing file 'data/gone.json'"}},
        {"DataAssetUnknownType",
         {{"data/d.json", R"({"type": "Nope"})"}},
         Load::DataAsset,
         "data/d.json",
         {"data/d.json: /type: ", "unknown data asset type 'Nope'", "Conf"}},
        {"DataAssetWithoutType",
         {{"data/d.json", R"({"duration": 1})"}},
         Load::DataAsset,
         "data/d.json",
         {"data/d.json: ", "needs a \"type\""}},
        {"DataAssetWrongKind",
         {{"data/d.json", R"({"type": "Conf", "duration": "long"})"}},
         Load::DataAsset,
         "data/d.json",
         {"data/d.json: /duration: ", "expected a number"}},
        {"DataAssetObjectReference",
         {{"data/d.json", R"({"type": "Conf", "where": "Panel"})"}},
         Load::DataAsset,
         "data/d.json",
         {"data/d.json: /where: ", "allowed only in templates"}},
        {"DataAssetCycle",
         {{"data/a.json", R"({"type": "Conf", "next": "data/b.json"})"},
          {"data/b.json", R"({"type": "Conf", "next": "data/a.json"})"}},
         Load::DataAsset,
         "data/a.json",
         {"data/b.json: /next: ", "cyclic data asset reference",
          "data/a.json -> data/b.json -> data/a.json"}},
        {"DataAssetRejectedOnLoad",
         {{"data/d.json", R"({"type": "Checked", "min": 3, "max": 1})"}},
         Load::DataAsset,
         "data/d.json",
         {"data/d.json: ", "min is above max"}},
        {"DataAssetInvalidJson",
         {{"data/d.json", R"({"type": "Conf",})"}},
         Load::DataAsset,
         "data/d.json",
         {"data/d.json: ", "invalid JSON"}},
    };
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    return cases;
}

// Needs no state of its own; each case makes a fresh folder, registry and scene.
class BrokenInputTest : public ::testing::TestWithParam<BrokenCase> {};

// Runs a case in three stages: the load must throw, the message must hold the expected fragments,
// and the same libraries must then still load a good file and fail again on the bad one.
TEST_P(BrokenInputTest, IsATemplateErrorNamingFilePointerAndProblem) {
    const BrokenCase& c = GetParam();
    testing_support::TempDir dir;
    for (const auto& [path, text] : c.files) dir.Write(path, text);
    // Written next to the broken files for the last stage. No case uses this name, so it
    // overwrites nothing.
    dir.Write("templates/good.json", kGood);
    TypeRegistry registry;
    RegisterTypes(registry);
    // Built in order of dependence: the assets need the registry and the templates need the
    // assets. Leaving the test destroys them the other way round.
    AssetLibrary assets(dir.Path(), registry);
    TemplateLibrary templates(assets);
    Scene scene;

    // Stays empty if nothing is thrown, which the assertion after the try block takes as failure.
    std::string message;
    try {
        if (c.load == Load::Template) {
            // Loading and creating share the try block, so an error may come from either step.
            Instantiate(scene, templates.Get(c.path));
        } else {
            (void)assets.LoadDataAsset(c.path);
        }
    } catch (const TemplateError& e) {
        // Exceptions of other types are not caught here and fail the test, so an ArgumentError
        // that escapes unconverted shows up.
        message = e.what();
    }
    ASSERT_FALSE(message.empty()) << "expected a TemplateError";
    // Puts the full message into the test report, where the wording can be read even when the case
    // passes.
    RecordProperty("message", message);
    // Fragments are looked for one by one, so the words between them are free to change.
    for (const auto& fragment : c.expected) {
        EXPECT_NE(message.find(fragment), std::string::npos)
            << "missing \"" << fragment << "\" in: " << message;
    }
    // Must come before the good template is instantiated, which adds a root to the same scene.
    EXPECT_TRUE(scene.Roots().empty()) << "nothing is created from bad data";

    // The libraries stay usable after a failure, and the error repeats.
    EXPECT_EQ(Instantiate(scene, templates.Get("good.json")).Name(), "Good");
    // Asks for the bad file again: a failed load must not leave behind a half-read entry that a
    // second request would return as if it were complete.
    if (c.load == Load::Template) {
        EXPECT_THROW(templates.Load(c.path), TemplateError);
    } else {
        EXPECT_THROW(assets.LoadDataAsset(c.path), TemplateError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenInputTest, ::testing::ValuesIn(BrokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // Makes the case's name the suffix of the test's name, in place of a
                             // running number, so one case can be picked with a filter.
                             return std::string(info.param.name);
                         });

// The "rect" key depends on a component type registered as "RectTransform". With an empty registry
// it must give an error located at /rect, even though the object given is empty.
TEST(TemplateRegistryErrorTest, RectShorthandNeedsARegisteredRectTransform) {
    testing_support::TempDir dir;
    dir.Write("templates/t.json", R"({"rect": {}})");
    TypeRegistry registry;
    AssetLibrary assets(dir.Path(), registry);
    TemplateLibrary templates(assets);
    try {
        // Load alone is enough to find this; nothing has to be instantiated.
        templates.Load("t.json");
        FAIL() << "expected an error";
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/t.json: /rect: "), std::string::npos)
            << e.what();
    }
}

// Faults of the program rather than of the data: a described field whose type the registry cannot
// convert. They too must arrive as a TemplateError when a file uses such a field.
TEST(TemplateRegistryErrorTest, AnUnregisteredEnumOrLoaderIsReportedNotCrashed) {
    enum class Unlisted { A };
    struct Sound {};
    struct Odd : Component {
        // Neither this enum nor a loader for Sound is registered below.
        Unlisted value = Unlisted::A;
        std::shared_ptr<Sound> sound;
        static void Describe(TypeDescription<Odd>& d) {
            d.Field("value", &Odd::value).Field("sound", &Odd::sound);
        }
    };
    testing_support::TempDir dir;
    // One file per field, because the first error would hide the other.
    dir.Write("templates/e.json", R"({"components": [{"type": "Odd", "value": "A"}]})");
    dir.Write("templates/s.json", R"({"components": [{"type": "Odd", "sound": "s.wav"}]})");
    TypeRegistry registry;
    // Registering the component succeeds although two of its field types are unknown; the errors
    // come when a file gives those fields a value.
    registry.RegisterComponent<Odd>("Odd");
    AssetLibrary assets(dir.Path(), registry);
    TemplateLibrary templates(assets);
    // Checks the kind of error only, while the missing loader below is also checked by its
    // wording.
    EXPECT_THROW(templates.Load("e.json"), TemplateError);
    try {
        templates.Load("s.json");
        FAIL() << "expected an error";
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("no asset loader"), std::string::npos) << e.what();
    }
}

// ---- ValidateAssets ----

TEST(ValidateAssetsTest, AGoodFolderHasNoErrors) {
    testing_support::TempDir dir;
    dir.Write("templates/good.json", kGood);
    // Nested template paths start from templates/, not from the folder of the file that names
    // them: "good.json" is found from within sub/.
    dir.Write("templates/sub/nest.json", R"({"children": [{"template": "good.json"}]})");
    dir.Write("data/c.json", R"({"type": "Conf", "duration": 2})");
    // Not valid JSON, yet no error is expected: a folder outside templates and data is left alone
    // unless a validator is registered for it.
    dir.Write("strings/en.json", "not checked here");
    TypeRegistry registry;
    RegisterTypes(registry);
    EXPECT_EQ(ValidateAssets(dir.Path(), registry), std::vector<std::string>{});
}

// Three of the six files are broken themselves. A fourth merely nests a broken one and must not
// add a second report.
TEST(ValidateAssetsTest, EveryBrokenFileIsReportedOnce) {
    testing_support::TempDir dir;
    dir.Write("templates/good.json", kGood);
    dir.Write("templates/bad_colour.json", Widget1(R"("color": "red")"));
    // Loading this fails with the error of bad_colour.json, the same message that file gives by
    // itself, so it counts once.
    dir.Write("templates/uses_bad.json", R"({"children": [{"template": "bad_colour.json"}]})");
    dir.Write("templates/pages/typo.json", R"({"components": [{"type": "Widgt"}]})");
    dir.Write("data/bad.json", R"({"type": "Conf", "duration": true})");
    dir.Write("data/ok.json", R"({"type": "Conf"})");
    TypeRegistry registry;
    RegisterTypes(registry);
    const auto errors = ValidateAssets(dir.Path(), registry);
    // Stops here on a wrong count, since the checks below index the list.
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    // The order is fixed: templates before data, and among the templates bad_colour.json before
    // pages/typo.json.
    EXPECT_NE(errors[0].find("templates/bad_colour.json: /components/0/color: "), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("templates/pages/typo.json: /components/0/type: "), std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("data/bad.json: /duration: "), std::string::npos) << errors[2];
}

// Other parts of the program can register checks under an area name. Covers the three ways one can
// report: returning messages, failing in a load, and throwing something else.
TEST(ValidateAssetsTest, OtherAreasPlugInValidators) {
    testing_support::TempDir dir;
    dir.Write("strings/en.json", "{}");
    TypeRegistry registry;
    RegisterTypes(registry);
    std::string seenRoot;
    // The captured string is written when ValidateAssets runs, so it has to live until then.
    registry.RegisterAssetValidator("strings", [&](AssetLibrary& assets) {
        seenRoot = assets.Root();
        // Returned messages are passed on unchanged, without the area's name in front.
        return std::vector<std::string>{"strings/en.json: missing key \"Hello\""};
    });
    registry.RegisterAssetValidator("catalogue",
                                    [](AssetLibrary& assets) -> std::vector<std::string> {
                                        // This file was not written, so the load throws. Its
                                        // message already names the file and is reported as it
                                        // stands.
                                        assets.LoadDataAsset("data/catalogue.json");
                                        return {};
                                    });
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void. The exception must become one entry in the list and not end the validation.
    registry.RegisterAssetValidator(
        "crashy", [](AssetLibrary&) -> std::vector<std::string> { throw ArgumentError("boom"); });
    const auto errors = ValidateAssets(dir.Path(), registry);
    // The validator was handed a library opened on the folder being validated.
    EXPECT_EQ(seenRoot, dir.Path());
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    // Results follow the order of registration.
    EXPECT_EQ(errors[0], "strings/en.json: missing key \"Hello\"");
    EXPECT_EQ(errors[1], "data/catalogue.json: missing file");
    // An error that names no file is prefixed with the area and the exception's type, so its
    // source can still be told.
    EXPECT_EQ(errors[2], "crashy: ArgumentError: boom");
}

// A folder that does not exist comes back as a single message with its path, rather than as an
// exception or as an empty list that would look like success.
TEST(ValidateAssetsTest, AMissingFolderIsOneError) {
    TypeRegistry registry;
    const auto errors = ValidateAssets("/nonexistent/assets-folder", registry);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/assets-folder"), std::string::npos);
}

}  // namespace
