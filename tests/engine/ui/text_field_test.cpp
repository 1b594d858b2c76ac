// The one-line text field: typing, input-method composition, deletion by user-perceived
// character, the keys, paste, select-all, scrolling, blinking and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/template.h"
#include "engine/type_registry.h"
#include "engine/ui/script.h"
#include "engine/ui/text_input_host.h"
#include "engine/ui/ui_types.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

// Records what the field asks of the system's text input.
class FakeTextInputHost : public TextInputHost {
  public:
    // The newest area replaces the one before, and nothing resets it on a stop, so lastArea still
    // holds the last place after the typing has ended.
    void StartTextInput(const RectF& area) override {
        running = true;
        ++starts;
        lastArea = area;
    }
    void StopTextInput() override {
        running = false;
        ++stops;
    }
    // Hands out what the test put in clipboard, so a paste never depends on the clipboard of the
    // machine that runs the test.
    std::string ClipboardText() override { return clipboard; }

    bool running = false;
    int starts = 0;
    int stops = 0;
    RectF lastArea;
    std::string clipboard;
};

// TextField finds its parts by paths from the page's root, so renaming an object here means
// changing the path too. The viewport is 600 - 184 = 416 units wide and starts 20 from the field's
// left edge, so it ends at 436, 20 short of the 144-wide clear button, which starts at 456. Other
// sits at the bottom of the page and the field at the top, so a tap on one cannot land on the
// other.
const char* const kPage = R"({
  "name": "Page",
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Background", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": "#101010"}]},
    {"name": "Other", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 300],
                               "sizeDelta": [400, 144]},
     "components": [{"type": "Image", "color": "#303030"}, {"type": "Button"}]},
    {"name": "Field", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                               "anchoredPosition": [40, -40], "sizeDelta": [600, 144]},
     "components": [{"type": "Image", "color": "#1F2A3D"}, {"type": "Button"},
                    {"type": "TextField", "text": "Field/Viewport/Text",
                     "placeholder": "Field/Viewport/Placeholder", "caret": "Field/Viewport/Caret",
                     "underline": "Field/Viewport/Underline", "selection": "Field/Viewport/Selection",
                     "clearButton": "Field/Clear", "viewport": "Field/Viewport"}],
     "children": [
       {"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                                     "anchoredPosition": [20, 0], "sizeDelta": [-184, 0]},
        "components": [{"type": "Mask", "showMaskGraphic": false}],
        "children": [
          {"name": "Selection", "active": false,
           "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [0, 64]},
           "components": [{"type": "Image", "raycastTarget": false}]},
          {"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [4, 0]},
           "components": [{"type": "Text", "fontSize": 40, "wrap": false, "raycastTarget": false}]},
          {"name": "Placeholder", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "Text", "fontSize": 40, "wrap": false, "raycastTarget": false,
                           "text": "Search"}]},
          {"name": "Underline", "active": false,
           "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 1], "sizeDelta": [0, 4]},
           "components": [{"type": "Image", "raycastTarget": false}]},
          {"name": "Caret", "active": false,
           "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [4, 60]},
           "components": [{"type": "Image", "raycastTarget": false}]}
        ]},
       {"name": "Clear", "active": false,
        "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [144, 144]},
        "components": [{"type": "Image"}, {"type": "Button"}]}
     ]}
  ]
})";

// Builds kPage from a real file in a temporary folder, sends input events through In() and reads
// the result from the field, the scene and the fake host. An event takes effect when a frame runs,
// so each helper that sends one also steps.
class TextFieldTest : public UiFixture {
  protected:
    // Both sets of types must be registered before templates.Get reads the page, which names
    // components of each. The host is attached before the page exists, so the field has it from
    // its first frame, and the last Step settles the page before a test looks at it.
    TextFieldTest() {
        RegisterEngineTemplateTypes(registry);
        RegisterUiTypes(registry);
        dir.Write("templates/page.json", kPage);
        ui.SetTextInputHost(&host);
        page = &container.Instantiate(templates.Get("page.json"), scene);
        field = page->Find("Field")->GetComponent<TextField>();
        field->AddListener([this](const std::string& v) { changes.push_back(v); });
        Step();
    }
    // The engine shuts down while the host is still attached, so a late stop request finds a live
    // object. The pointer is then taken back because host is a member of this class and is
    // destroyed before the base fixture that ui comes from.
    void TearDown() override {
        UiFixture::TearDown();
        ui.SetTextInputHost(nullptr);
    }

    void FocusByTap() { Tap(*page->Find("Field/Viewport")); }
    // One call is one text event followed by one frame, so a test that calls this three times
    // expects three entries in changes.
    void Type(const std::string& text) {
        In().TextInput(text);
        Step();
    }
    // Replaces the whole composition, as an input method does while a syllable is being built. The
    // second argument is a length in bytes: 3 for "하", not 1.
    void Compose(const std::string& text) {
        In().TextEditing(text, static_cast<int>(text.size()));
        Step();
    }
    // All the keys go down before the frame runs, so {LeftControl, V} is seen as held together.
    // Releasing them takes a second frame, which lets the next Press of the same key count as a
    // new one. No text event is sent, so a key pressed here types nothing by itself.
    void Press(std::initializer_list<Key> keys) {
        for (Key k : keys) In().KeyDown(k);
        Step();
        for (Key k : keys) In().KeyUp(k);
        Step();
    }
    // Asks about the object and all its parents, so a child of an inactive object is not shown. A
    // path that finds nothing also gives false.
    bool Shown(const std::string& path) {
        SceneObject* o = page->Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The string given to the Text component, which includes a composition in progress, so it can
    // differ from field->Value().
    std::string Drawn() {
        return page->Find("Field/Viewport/Text")->GetComponent<Text>()->GetText();
    }

    // The order of these members matters: assets takes the folder and the registry when it is
    // built, and templates takes assets, so each must be declared after what it uses.
    testing_support::TempDir dir{"text-field"};
    TypeRegistry registry;
    AssetLibrary assets{dir.Path(), registry};
    TemplateLibrary templates{assets};
    FakeTextInputHost host;
    SceneObject* page = nullptr;
    TextField* field = nullptr;
    // Every value the listener was given, oldest first. Tests compare the whole list where the
    // number of calls matters, and just the last entry where it does not.
    std::vector<std::string> changes;
};

TEST_F(TextFieldTest, ATapStartsTextInputAndTypingCommitsAtTheCaret) {
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(host.running) << "no text input before the field has the focus";
    EXPECT_TRUE(Shown("Field/Viewport/Placeholder"));
    FocusByTap();
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(host.running);
    EXPECT_GT(host.lastArea.w, 0) << "the input method is told where the field is";
    Type("c");
    Type("af");
    Type("é");
    EXPECT_EQ(field->Value(), "café");
    EXPECT_EQ(changes, (std::vector<std::string>{"c", "caf", "café"}));
    EXPECT_FALSE(Shown("Field/Viewport/Placeholder"));
    EXPECT_TRUE(Shown("Field/Clear"));
    // Home moves the caret to 0, so the next text goes in front of "café" rather than after it.
    Press({Key::Home});
    Type("À ");
    EXPECT_EQ(field->Value(), "À café");
    // The caret is a byte offset, not a count of characters: "À " is two bytes and a space, so it
    // stands at 3.
    EXPECT_EQ(field->Caret(), std::string("À ").size());
}

TEST_F(TextFieldTest, ACompositionShowsUnderlinedAndCommitsOnce) {
    FocusByTap();
    Type("ab");
    // Puts the caret at 1, between the two letters, so that a composition drawn at the end of the
    // text instead of at the caret would fail the test.
    Press({Key::Left});
    Compose("ㅎ");
    Compose("하");
    EXPECT_EQ(field->Value(), "ab") << "a composition is not yet the field's text";
    EXPECT_EQ(field->Composition(), "하");
    EXPECT_EQ(Drawn(), "a하b") << "shown at the caret";
    EXPECT_TRUE(Shown("Field/Viewport/Underline"));
    EXPECT_EQ(changes, std::vector<std::string>{"ab"}) << "composing runs no listener";
    Press({Key::Backspace});
    EXPECT_EQ(field->Value(), "ab") << "while composing, the input method owns Backspace";
    // The composition is emptied and its result sent within one frame. The field must handle both
    // in that order, so that "한" goes in once at the caret and "하" leaves nothing behind.
    In().TextEditing("", 0);
    In().TextInput("한");
    Step();
    EXPECT_EQ(field->Value(), "a한b");
    EXPECT_EQ(field->Composition(), "");
    EXPECT_FALSE(Shown("Field/Viewport/Underline"));
    EXPECT_EQ(changes.back(), "a한b");
}

TEST_F(TextFieldTest, LosingTheFocusWhileComposingDropsTheComposition) {
    FocusByTap();
    Type("x");
    Compose("かな");
    // The tap lands on another button, outside the field. The composed text is dropped rather than
    // committed, so the value stays "x".
    Tap(*page->Find("Other"));
    EXPECT_FALSE(field->IsFocused()) << "a press elsewhere ends the typing";
    EXPECT_FALSE(host.running);
    EXPECT_EQ(field->Composition(), "");
    EXPECT_EQ(field->Value(), "x");
    EXPECT_EQ(Drawn(), "x");
    EXPECT_FALSE(Shown("Field/Viewport/Underline"));
    Compose("late");
    EXPECT_EQ(field->Composition(), "") << "an unfocused field takes no composition";
}

TEST_F(TextFieldTest, APageThatClosesWhileComposingStopsTextInput) {
    FocusByTap();
    Compose("にほ");
    ASSERT_TRUE(host.running);
    // Once the page is destroyed, page and field must not be used any more, so the checks below go
    // through host and ui alone.
    scene.Destroy(*page);
    Step();
    Step();
    EXPECT_FALSE(host.running);
    EXPECT_EQ(ui.FocusedTextField(), nullptr);
    In().TextInput("stray");
    Step();  // nothing left to take it, and nothing breaks
}

// One deletion: text is typed, the caret is moved left leftPresses times from its end, then key is
// pressed once.
struct DeleteCase {
    const char* name;
    std::string text;
    Key key;
    int leftPresses;  // before the key, from the end
    std::string expected;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, in place
// of a dump of the struct's bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFieldDeleteTest : public TextFieldTest,
                            public ::testing::WithParamInterface<DeleteCase> {};

// The Left presses also go by whole characters. In "AccentBeforeCaret" two of them pass the "s"
// and the accented "e" together, so the caret stands at byte 3 and Delete takes three bytes,
// leaving "cafs".
TEST_P(TextFieldDeleteTest, RemovesOneUserPerceivedCharacter) {
    const DeleteCase& c = GetParam();
    FocusByTap();
    Type(c.text);
    for (int i = 0; i < c.leftPresses; ++i) Press({Key::Left});
    Press({c.key});
    EXPECT_EQ(field->Value(), c.expected);
}

// This string and the two below are each several code points that a reader sees as one character,
// in 18, 8 and 3 bytes. Deleting a byte or a code point at a time would leave a broken piece
// behind, which the expected strings would show.
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string kFlag = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xA6";
const std::string kCombiningE = "e\xCC\x81";

// The last two cases have nothing on the side the key deletes from, so the text must stay as it
// is. Each name becomes part of a test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Graphemes, TextFieldDeleteTest,
    ::testing::Values(DeleteCase{"CombiningAccent", "caf" + kCombiningE, Key::Backspace, 0, "caf"},
                      DeleteCase{"AccentBeforeCaret", "caf" + kCombiningE + "s", Key::Delete, 2,
                                 "cafs"},
                      DeleteCase{"ZwjFamily", "a" + kFamily, Key::Backspace, 0, "a"},
                      DeleteCase{"ZwjFamilyForward", kFamily + "b", Key::Delete, 2, "b"},
                      DeleteCase{"Flag", "x" + kFlag + "y", Key::Backspace, 1, "xy"},
                      DeleteCase{"Cyrillic", "дом", Key::Backspace, 0, "до"},
                      DeleteCase{"AtTheStart", "ab", Key::Backspace, 2, "ab"},
                      DeleteCase{"AtTheEnd", "ab", Key::Delete, 0, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// With one byte for "a" and eight for the flag, the caret goes from 9 to 1 and back to 9, and must
// never stop between the flag's two halves.
TEST_F(TextFieldTest, CaretStepsOverAWholeFlag) {
    FocusByTap();
    Type("a" + kFlag);
    Press({Key::Left});
    EXPECT_EQ(field->Caret(), 1u);
    Press({Key::Right});
    EXPECT_EQ(field->Caret(), 1u + kFlag.size());
    Press({Key::Home});
    EXPECT_EQ(field->Caret(), 0u);
    Press({Key::End});
    EXPECT_EQ(field->Caret(), field->Value().size());
}

TEST_F(TextFieldTest, PasteInsertsTheClipboardOnOneLine) {
    host.clipboard = "two\nlines";
    FocusByTap();
    Type("<>");
    // Moves the caret between the brackets, so the result shows both where the paste goes and that
    // its line break became a space.
    Press({Key::Left});
    Press({Key::LeftControl, Key::V});
    EXPECT_EQ(field->Value(), "<two lines>");
    EXPECT_EQ(changes.back(), "<two lines>");
}

TEST_F(TextFieldTest, SelectAllThenTypingReplacesEverything) {
    FocusByTap();
    Type("old text");
    Press({Key::LeftControl, Key::A});
    EXPECT_TRUE(field->HasSelection());
    EXPECT_TRUE(Shown("Field/Viewport/Selection"));
    Type("n");
    EXPECT_EQ(field->Value(), "n");
    EXPECT_FALSE(Shown("Field/Viewport/Selection"));
    Press({Key::LeftControl, Key::A});
    // With everything selected, one Backspace removes the selection as a whole, not just the
    // character before the caret.
    Press({Key::Backspace});
    EXPECT_EQ(field->Value(), "");
}

TEST_F(TextFieldTest, EscapeEmptiesFirstThenLetsTheBackKeyThrough) {
    FocusByTap();
    Type("abc");
    // Press is not used here because its second frame would be past the one in which GetKeyDown
    // can report the key.
    In().KeyDown(Key::Escape);
    Step();
    EXPECT_FALSE(In().GetKeyDown(Key::Escape)) << "emptying took the key";
    EXPECT_EQ(field->Value(), "");
    // The key has to be released first, or the second KeyDown would not be a new press.
    In().KeyUp(Key::Escape);
    Step();
    In().KeyDown(Key::Escape);
    Step();
    EXPECT_TRUE(In().GetKeyDown(Key::Escape)) << "an empty field leaves back to the page";
}

TEST_F(TextFieldTest, TheClearButtonEmptiesTheField) {
    FocusByTap();
    Type("abc");
    ASSERT_TRUE(Shown("Field/Clear"));
    Tap(*page->Find("Field/Clear"));
    EXPECT_EQ(field->Value(), "");
    // Emptying by the button counts as a change too, so the listener gets the empty string.
    EXPECT_EQ(changes.back(), "");
    EXPECT_FALSE(Shown("Field/Clear"));
    EXPECT_TRUE(field->IsFocused()) << "the clear button lies inside the field";
}

TEST_F(TextFieldTest, AVeryLongTextScrollsToKeepTheCaretInView) {
    FocusByTap();
    // At font size 40 the recording renderer measures 20 units for each byte, so this text comes
    // to 6000 units against a viewport of 416.
    const std::string longText(300, 'w');
    Type(longText);
    auto* viewport = page->Find("Field/Viewport")->GetComponent<RectTransform>();
    auto* caret = page->Find("Field/Viewport/Caret")->GetComponent<RectTransform>();
    const float view = viewport->RectSize().x;
    EXPECT_GT(field->ScrollOffset(), 0);
    // The caret is anchored to the viewport's left edge, so its x is already a place within the
    // view, with the scrolling taken off.
    EXPECT_LE(caret->AnchoredPosition().x, view);
    EXPECT_GE(caret->AnchoredPosition().x, 0);
    Press({Key::Home});
    EXPECT_EQ(field->ScrollOffset(), 0);
    EXPECT_NEAR(caret->AnchoredPosition().x, 0, 1e-3);
    EXPECT_EQ(field->Value(), longText);
}

TEST_F(TextFieldTest, TheKeyboardFocusGivesAndTakesTheTextFocus) {
    // Other comes before the field on the page, so the first Tab may stop there and a second is
    // then needed.
    Press({Key::Tab});
    Button* focused = ui.Focus().Focused();
    if (focused && &focused->Object() != page->Find("Field")) Press({Key::Tab});
    ASSERT_EQ(&ui.Focus().Focused()->Object(), page->Find("Field"));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(host.running);
    Type("a b");
    EXPECT_EQ(field->Value(), "a b");
    // The field lies on a Button, which the keyboard could click with Space. The space in "a b"
    // came from the text event, and this press sends none, so the value must not change.
    Press({Key::Space});
    EXPECT_EQ(field->Value(), "a b") << "the Space key alone neither types nor clicks";
    Press({Key::Tab});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(host.running);
}

TEST_F(TextFieldTest, TheCaretBlinksForAFewSecondsThenStaysAndTheLoopSleeps) {
    FocusByTap();
    Type("a");
    std::vector<bool> seen;
    // Four looks, half a blink apart, cover two whole periods, so a blinking caret is off in at
    // least one of them.
    for (int i = 0; i < 4; ++i) {
        seen.push_back(field->CaretShown());
        Seconds(TextField::kBlinkHalfPeriod);
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), true), 4) << "it blinks after input";
    EXPECT_LT(ui.SecondsUntilNeeded(), 1.0);
    // The time already spent in the loop counts as well, so this wait surely runs past the end of
    // the blinking.
    Seconds(TextField::kBlinkSeconds);
    EXPECT_TRUE(field->CaretShown()) << "then it stays on";
    Step();
    Step();
    EXPECT_EQ(ui.SecondsUntilNeeded(), Engine::kNever) << "and nothing wakes the loop";
    const auto drawn = ui.FramesDrawn();
    Frames(10);
    EXPECT_EQ(ui.FramesDrawn(), drawn) << "an unchanged field draws nothing";
}

TEST_F(TextFieldTest, ScriptTypeSendsTextEventsToTheFocusedField) {
    ScriptRunner script(eng, driver, dir / "shots");
    script.LoadText("type hello wörld\n");
    script.Step();
    EXPECT_TRUE(script.Failed()) << "no field has the focus yet";
    FocusByTap();
    // The first script has already failed, so a new runner starts from a clean state now that the
    // field has the focus.
    ScriptRunner typing(eng, driver, dir / "shots");
    typing.LoadText("type hello wörld\n");
    typing.Step();
    // The script's step sends the text, and this frame lets the field take it in.
    Step();
    EXPECT_FALSE(typing.Failed()) << typing.Failure();
    EXPECT_EQ(field->Value(), "hello wörld");
    EXPECT_EQ(changes, std::vector<std::string>{"hello wörld"})
        << "the frame's characters are one change";
}

}  // namespace
}  // namespace engine::testing
