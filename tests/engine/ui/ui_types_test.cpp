/*
 * Checks that interface templates written as JSON become working components, and that bad ones are
 * refused with a useful message. Each test writes its file into a scratch folder, loads it through
 * TemplateLibrary and builds it into the fixture's scene with Instantiate. The screen test then
 * runs a frame and taps, because layout and clicks need a running interface, while the tests of
 * bad files stop at Load. The rectangle cases build the same object twice, from a file and by
 * setter calls, and compare the two.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_types.h"
#include "ui_test_support.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, registry and libraries, so a file such as bad.json written by
// one test is not seen by another.
class UiAuthoringTest : public engine::testing::UiFixture {
  protected:
    // The random number keeps tests that run at the same time out of each other's folders. It is
    // static because it runs as the initializer of root, before the rest of the object is built.
    static fs::path ScratchFolder() {
        std::random_device rd;
        const fs::path p = fs::temp_directory_path() / ("ui-types-" + std::to_string(rd()));
        fs::create_directories(p / "templates");
        return p;
    }
    UiAuthoringTest() {
        RegisterEngineTemplateTypes(registry);
        RegisterUiTypes(registry);
    }
    // The form with an error code does not throw when a file cannot be removed, which matters
    // because an exception leaving a destructor would end the whole test program.
    ~UiAuthoringTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The stream is a temporary, so the file is closed and complete when the statement ends, and a
    // load right after it reads all of the text. Binary mode keeps the line ends as given.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / "templates" / path, std::ios::binary) << text;
    }

    // Must stay above assets, which takes the folder's path when it is built. ScratchFolder has by
    // then also made the templates folder that Write needs.
    fs::path root = ScratchFolder();
    TypeRegistry registry;
    AssetLibrary assets{root.string(), registry};
    TemplateLibrary templates{assets};
};

// Overlay comes after List and covers the whole screen, so it lies on top of the row. The tap in
// the test reaches the button only because blocksRaycasts is false.
const char* const kScreen = R"({
  "name": "Screen",
  "components": [{"type": "Canvas", "sortingOrder": 2}],
  "children": [
    {"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, -200]},
     "components": [{"type": "Image", "color": "#202020"},
                    {"type": "ScrollRect", "content": "List/Content", "inertia": false,
                     "movementType": "Clamped"}],
     "children": [
       {"name": "Content",
        "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
        "components": [
          {"type": "VerticalLayoutGroup", "spacing": 25, "childAlignment": "UpperCenter",
           "padding": {"left": 10, "right": 10, "top": 5, "bottom": 5}},
          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
        "children": [
          {"name": "Row", "rect": {"sizeDelta": [300, 100]},
           "components": [{"type": "Image", "fillAmount": 0.5, "cornerRadius": 12},
                          {"type": "Button", "pressedColor": "#808080FF"}],
           "children": [{"name": "Label",
                         "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                         "components": [{"type": "Text", "text": "Привет", "fontSize": 40,
                                         "horizontalAlignment": "Center",
                                         "verticalAlignment": "Middle", "wrap": false}]}]}
        ]}
     ]},
    {"name": "Overlay", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "CanvasGroup", "blocksRaycasts": false, "alpha": 0.5},
                    {"type": "Mask", "showMaskGraphic": false}]}
  ]
})";

TEST_F(UiAuthoringTest, ScreenTemplateBuildsWorkingInterface) {
    Write("screen.json", kScreen);
    SceneObject& root = Instantiate(scene, templates.Get("screen.json"));
    auto* canvas = root.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), 2);
    auto* scroll = root.Find("List")->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The path in the file has become a pointer to the rectangle of the very object that was
    // built, not just some object with that name.
    EXPECT_EQ(scroll->Content(), root.Find("List/Content")->GetComponent<RectTransform>());
    EXPECT_FALSE(scroll->Inertia());
    EXPECT_EQ(scroll->Movement(), ScrollRect::MovementType::Clamped);
    auto* group = root.Find("List/Content")->GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ(group->GetPadding(), (Padding{10, 10, 5, 5}));
    EXPECT_EQ(group->ChildAlignment(), TextAnchor::UpperCenter);
    auto* row = root.Find("List/Content/Row");
    EXPECT_FLOAT_EQ(row->GetComponent<Image>()->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(row->GetComponent<Image>()->CornerRadius(), 12);
    // Each pair of hex digits is a channel out of 255: 80 is 128, and the final FF is an alpha of
    // 1.
    EXPECT_EQ(row->GetComponent<Button>()->PressedColor(),
              (Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}));
    auto* text = root.Find("List/Content/Row/Label")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "Привет");
    EXPECT_EQ(text->HorizontalAlignment(), HAlign::Center);
    auto* overlay = root.Find("Overlay")->GetComponent<CanvasGroup>();
    EXPECT_FALSE(overlay->BlocksRaycasts());
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.5f);

    int clicks = 0;
    row->GetComponent<Button>()->AddListener([&] { ++clicks; });
    // The layout group and the size fitter do their work in a frame, so the sizes and places below
    // are not ready before this.
    Step();
    auto* content = root.Find("List/Content")->GetComponent<RectTransform>();
    // One row of 100 with 5 of padding above and below. The spacing of 25 goes between rows, so a
    // single row adds none.
    EXPECT_FLOAT_EQ(content->RectSize().y, 110);
    // The row sits centred under the top padding of the list, 100 units below the top.
    const RectF r = row->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.y, 100 + 5, 1e-3);
    EXPECT_NEAR(r.x, (1080 - 300) / 2.0f, 1e-3);
    // The middle of the row: it is centred on the 1080-wide screen and runs from 105 to 205, so
    // the tap is at 155.
    Tap({540, r.y + 50});
    EXPECT_EQ(clicks, 1) << "the overlay lets touches through";
}

TEST_F(UiAuthoringTest, BadEnumValueNamesFileAndField) {
    Write("bad.json",
          R"({"components": [{"type": "ContentSizeFitter", "verticalFit": "Biggest"}]})");
    try {
        // The value is checked while loading, before anything is built. The next line is reached
        // only if nothing was thrown.
        templates.Load("bad.json");
        ADD_FAILURE() << "accepted an unknown fit mode";
    } catch (const TemplateError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("templates/bad.json"), std::string::npos) << m;
        EXPECT_NE(m.find("/components/0/verticalFit"), std::string::npos) << m;
        // This word is not in the file, so finding it shows that the message lists what would have
        // been accepted.
        EXPECT_NE(m.find("PreferredSize"), std::string::npos) << m;
    }
}

TEST_F(UiAuthoringTest, ScrollContentMustBeARect) {
    // The template has no object called "Nope", so the reference cannot be resolved, and the load
    // fails instead of leaving a scroll area without content.
    Write("bad.json", R"({"components": [{"type": "ScrollRect", "content": "Nope"}]})");
    EXPECT_THROW(templates.Load("bad.json"), TemplateError);
}

// A template's rectangle comes out as the same setters called one by one (in the order the
// file's keys are read) would leave it, whatever fields it gives.
struct RectCase {
    const char* name;
    // When null, the key is left out of the file altogether, which is not the same as giving a
    // position of zero.
    const char* position;  // the object's "position", or null
    const char* rect;
    // Makes the calls that should leave a new rectangle in the same state as the file does.
    std::function<void(RectTransform&)> byHand;
};

class TemplateRects : public UiAuthoringTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(TemplateRects, MatchTheSettersOneByOne) {
    const RectCase& c = GetParam();
    // The parent has a real size, so stretched anchors have something to work on, and a layout
    // group, so changes to a child mark the layout. The Step clears the marks that this setup
    // made.
    auto& parent = CreateUiObject(scene, "parent");
    parent.SetSizeDelta({500, 800});
    parent.Object().AddComponent<VerticalLayoutGroup>();
    Step();
    // For "SizeOnly" this gives {"name": "Made", "rect": {"sizeDelta": [300, 100]}}.
    std::string file = R"({"name": "Made", )";
    if (c.position) file += std::string(R"("position": )") + c.position + ", ";
    file += std::string(R"("rect": )") + c.rect + "}";
    Write("made.json", file);
    const auto templ = templates.Get("made.json");
    templates.Load("made.json");

    // The count keeps growing across the program, so only the difference means anything. The
    // second object is made after the check, so its own marks do not enter into it.
    const std::uint64_t marksBefore = LayoutMarkCount();
    auto& made = *Instantiate(scene, templ, &parent.Object()).GetComponent<RectTransform>();
    EXPECT_EQ(LayoutMarkCount() - marksBefore, 1u) << "one mark for the whole rectangle";

    auto& hand = CreateUiObject(scene, "hand", &parent.Object());
    c.byHand(hand);
    EXPECT_EQ(made.AnchorMin(), hand.AnchorMin());
    EXPECT_EQ(made.AnchorMax(), hand.AnchorMax());
    EXPECT_EQ(made.Pivot(), hand.Pivot());
    EXPECT_EQ(made.SizeDelta(), hand.SizeDelta());
    EXPECT_EQ(made.AnchoredPosition(), hand.AnchoredPosition());
    EXPECT_EQ(made.Object().LocalPosition(), hand.Object().LocalPosition());
}

const RectCase kRectCases[] = {
    {"EveryField", nullptr,
     R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "anchoredPosition": [10, -20], "sizeDelta": [-40, 100]})",
     [](RectTransform& r) {
         // The calls here follow the alphabetical order of the keys, not the order they are
         // written in above, so anchorMax comes before anchorMin.
         r.SetAnchorMax({1, 1});
         r.SetAnchorMin({0, 1});
         r.SetAnchoredPosition({10, -20});
         r.SetPivot({0.5f, 1});
         r.SetSizeDelta({-40, 100});
     }},
    {"SizeOnly", nullptr, R"({"sizeDelta": [300, 100]})",
     [](RectTransform& r) {
         r.SetSizeDelta({300, 100});
     }},
    {"MovedBeforeAndNoAnchoredPosition", "[30, 40, 0]",
     R"({"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [50, 50]})",
     [](RectTransform& r) {
         // The object's position is set before its rectangle, as in the file, so the anchors and
         // pivot are applied to an object that has already moved.
         r.Object().SetLocalPosition({30, 40, 0});
         r.SetAnchorMax({0, 0});
         r.SetAnchorMin({0, 0});
         r.SetPivot({0, 0});
         r.SetSizeDelta({50, 50});
     }},
    {"MovedBeforeAndAnchoredPositionGiven", "[30, 40, 0]",
     R"({"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-5, 6]})",
     [](RectTransform& r) {
         r.Object().SetLocalPosition({30, 40, 0});
         r.SetAnchorMax({1, 0});
         r.SetAnchorMin({1, 0});
         // Comes last, so the anchored position ends as (-5, 6) whatever the earlier move to (30,
         // 40) had made it.
         r.SetAnchoredPosition({-5, 6});
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, TemplateRects, ::testing::ValuesIn(kRectCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
