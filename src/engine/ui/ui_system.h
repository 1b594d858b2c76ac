#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui/input.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/screen.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class RectTransform;
class TextField;
class TextInputHost;
struct Rect;

// The interface layer of one engine: owns the input service and the screen, and plugs
// three passes into the frame loop:
// - Phase::Input: applies the queued input events and dispatches the pointer (hit test
//   front to back through raycast-target graphics; press, click on release over the
//   pressed object unless dragged beyond the threshold; drags to the nearest handler);
// - Phase::Layout: fits root canvases to the screen, syncs rectangles, runs size fitters
//   and layout groups, and collects what is visible (clipped and off-screen graphics are
//   skipped; a layout group's child that lies wholly outside the clip is skipped with its
//   subtree, and a line group's rows before and after the view are found by binary search
//   over their arranged positions and not visited at all, which keeps long lists cheap);
// - Phase::Render: the collected draws are recorded and compared with the frame last shown;
//   only when they differ (or the clear colour or output size does) does the renderer get
//   BeginFrame, the draws in order and EndFrame (nothing without a renderer).
// After the pointer, the input pass moves the keyboard focus (KeyboardFocus), whose ring the
// render pass draws just after the focused button's own draws, and marks the button under a
// mouse as hovered (a touch leaves none hovered).
// It tells the engine it needs a frame while input waits or a key is held, while the layout
// has not settled (something was marked or the scene changed since the last pass) and for
// one frame after a frame that drew, so what reacts to a change gets to run.
// Only objects with a RectTransform take part: an object without one is skipped with its
// subtree. The passes stop running when the system is destroyed; keep it alive while the
// engine runs frames.
class UiSystem {
  public:
    explicit UiSystem(Engine& engine, Renderer* renderer = nullptr);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& Current();
    static UiSystem* TryCurrent();

    Input& GetInput() { return input_; }
    KeyboardFocus& Focus() { return focus_; }
    Screen& GetScreen() { return screen_; }
    Renderer* GetRenderer() const { return renderer_; }
    // The screen follows the renderer's output size while there is a renderer.
    void SetRenderer(Renderer* renderer) {
        renderer_ = renderer;
        forceDraw_ = true;
    }
    // Screen pixels a press may move before it becomes a drag (and stops being a click).
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

    // ---- the passes (run by the engine; public for tools and tests) ----
    void ProcessInput();
    void Layout();
    void Render();
    // The frame's passes: when nothing was marked changed since the last layout (structure,
    // layout marks, drawing changes, screen size, focus ring, a redraw request), they cost
    // only that check: no walk, no draw list.
    void LayoutIfChanged();
    void RenderIfChanged();
    // Layouts walked so far (skipped frames do not count).
    std::uint64_t LayoutPasses() const { return layoutPasses_; }

    // The text field that takes typed text (at most one), and the system's text input that
    // runs while there is one. Giving the focus to another field, or to none, takes it from
    // the previous one; it also goes when the field's object goes or becomes inactive, at a
    // press outside it and when the keyboard focus moves to another button.
    TextField* FocusedTextField() const;
    void FocusTextField(TextField* field);
    TextInputHost* GetTextInputHost() const { return textInputHost_; }
    // Not owned; null: none (typing then reaches a field only through fed events).
    void SetTextInputHost(TextInputHost* host) { textInputHost_ = host; }

    // Root canvases in draw order (sorting order, then scene order).
    std::vector<Canvas*> RootCanvases() const;
    // The topmost raycast-target graphic's object at a screen point (pixels, top-left
    // origin), after a fresh layout; nullptr when the point hits nothing.
    SceneObject* Raycast(glm::vec2 screenPixels);
    // All hit objects, front to back.
    std::vector<SceneObject*> RaycastAll(glm::vec2 screenPixels);
    // The object of the topmost graphic, as of the last layout, that covers the whole screen
    // and takes touches: what lies under it can be neither tapped nor focused. nullptr: none.
    SceneObject* TopBlocker() const;
    // The button a mouse is over, if any.
    Button* HoveredButton() const;
    // The object whose click handlers hold the current press, if any.
    SceneObject* PressedObject() const;
    bool IsDragging() const { return press_.dragging; }

    struct Stats {
        std::size_t visited = 0;  // objects walked by the last layout
        std::size_t drawn = 0;    // graphics drawn by the last render
        std::size_t culled = 0;   // graphics or subtrees skipped as outside the clip
    };
    // Draws the next frame even if it is unchanged (the shown pixels were lost: the window
    // was exposed or its surface recreated).
    void Redraw() { forceDraw_ = true; }
    // Frames handed to the renderer so far (unchanged frames are not).
    std::uint64_t FramesDrawn() const { return framesDrawn_; }
    // Seconds until this system needs a frame (0 or Engine::kNever).
    double SecondsUntilNeeded() const;
    const Stats& LastStats() const { return stats_; }

  private:
    struct Item {
        Graphic* graphic;
        RectF rect;
        std::optional<RectF> clip;
        float alpha;
        float pixelsPerUnit;
        bool raycast;
        bool draw;
    };
    struct WalkState {
        RectF clip;
        bool clipped = false;
        float alpha = 1.0f;
        bool raycast = true;
    };
    struct Press {
        bool active = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool released = false;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        std::weak_ptr<SceneObject> clickObject;
        std::weak_ptr<SceneObject> dragObject;
    };

    class Recorder;
    struct Command {
        bool text = false;
        ImageDraw image;
        // The sprite as drawn (its texture kept alive), so a comparison never reads a sprite
        // that has gone since.
        Sprite sprite;
        TextDraw textDraw;
    };
    static bool CoversOutput(const Command& c, glm::ivec2 size);
    struct RingState {
        const Button* focused = nullptr;
        bool interactable = false;
        bool operator==(const RingState&) const = default;
    };
    RingState CurrentRing() const;
    bool Unchanged() const;
    // Tells the listeners of graphics whose being collected changed with this pass.
    void TellShownListeners();
    void FollowRenderer();
    void Walk(SceneObject& object, RectTransform& rect, const glm::mat4& parentToScreen,
              const Rect& parentRect, WalkState state, bool rootCanvas, bool inLayoutGroup,
              float screenHeight);
    const Item* HitItem(glm::vec2 p) const;
    void PointerDown(glm::vec2 p);
    void PointerMove(glm::vec2 p);
    void PointerUp(glm::vec2 p);
    void Scroll(const ScrollInput& e);
    void UpdateHover();
    // Where the focus ring goes: after the last item of the focused button's subtree, around
    // the button's own rectangle. Nothing while the ring is not to show or the button is not
    // drawn above the top blocker.
    struct RingPlace {
        std::size_t afterItem = 0;
        RectF rect;
        float pixelsPerUnit = 1.0f;
        std::optional<RectF> clip;
    };
    std::optional<RingPlace> FindRingPlace() const;
    std::optional<std::size_t> TopBlockerItem() const;
    void ProcessTextFocus();

    Engine* engine_;
    Renderer* renderer_;
    Input input_;
    Screen screen_;
    Color clear_ = Color::Black();
    float dragThreshold_ = 10.0f;
    std::vector<Item> items_;
    // Graphics with a listener collected by this pass, and those told "shown" before.
    std::vector<Graphic*> listenedNow_;
    std::vector<std::weak_ptr<Component>> listenedShown_;
    Stats stats_;
    // This frame's draws and those of the frame last shown; assigned in place, so a steady
    // frame allocates nothing.
    std::vector<Command> recorded_, shown_;
    std::size_t recordedCount_ = 0, shownCount_ = 0;
    Color shownClear_;
    glm::ivec2 shownSize_{0, 0};
    bool forceDraw_ = true;
    bool drewLastFrame_ = true;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t laidOutStructure_ = ~std::uint64_t{0};
    std::uint64_t laidOutMarks_ = ~std::uint64_t{0};
    std::uint64_t laidOutDraws_ = ~std::uint64_t{0};
    glm::vec2 laidOutSize_{-1.0f};
    RingState laidOutRing_;
    const Renderer* laidOutRenderer_ = nullptr;
    bool skipped_ = false;
    std::uint64_t layoutPasses_ = 0;
    std::uint64_t renderedPass_ = ~std::uint64_t{0};
    Press press_;
    KeyboardFocus focus_{*this};
    Ref<Button> hovered_;
    Ref<TextField> textFocus_;
    bool textInputRunning_ = false;
    Ref<Button> keyboardFocusSeen_;
    TextInputHost* textInputHost_ = nullptr;
    std::shared_ptr<bool> alive_;
    UiSystem* previous_ = nullptr;
};

}  // namespace engine
