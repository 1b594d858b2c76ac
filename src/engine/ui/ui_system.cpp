/*
 * Runs the interface in the engine's input, layout and render phases. Layout walks the root
 * canvases into a flat list of items in drawing order; rendering goes through that list from the
 * start, and hit tests search it from the end. Values noted after a layout tell whether the next
 * one can be skipped, and recorded draw commands are compared with those last shown to tell
 * whether the screen must be drawn again. Pointer events become presses, drags, clicks and hover
 * changes, and since their handlers may change the scene, a hit test is preceded by a fresh
 * layout.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_field.h"
#include "engine/ui/text_input_host.h"

namespace engine {

namespace {

// The system that Current() returns. A constructor puts its own object here and remembers the one
// before, which the destructor puts back.
UiSystem* g_ui = nullptr;

// Rectangles that merely share an edge do not overlap: one from x 0 to 10 and one from x 10 to 20
// fail at 10 < 10. An empty rectangle strictly inside another does count.
bool Overlaps(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Maps all four corners, so a rotated rectangle yields the upright box around it. The y axis turns
// from up to down: on a screen 1000 high, a span from y 100 to 300 gets its top at 1000 - 300 =
// 700 and a height of 200.
RectF ToScreen(const glm::mat4& m, const Rect& r, float screenHeight) {
    const glm::vec4 corners[4] = {{r.XMin(), r.YMin(), 0, 1},
                                  {r.XMin(), r.YMax(), 0, 1},
                                  {r.XMax(), r.YMax(), 0, 1},
                                  {r.XMax(), r.YMin(), 0, 1}};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& c : corners) {
        const glm::vec2 p(m * c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
}

// The nearest object from `from` upwards with an active, enabled component of type I.
template <class I>
std::shared_ptr<SceneObject> HandlerObject(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->Parent()) {
        if (!o->IsLive()) continue;
        for (const auto& c : o->Components()) {
            // An owning pointer, so the object outlives whatever its handlers do while the caller
            // still delivers to it.
            if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o->shared_from_this();
        }
    }
    return nullptr;
}

// Calls `fn` on every active, enabled component of type I on `object`.
template <class I, class Fn>
void Deliver(const std::shared_ptr<SceneObject>& object, const char* what, Fn&& fn) {
    if (!object || !object->IsLive()) return;
    // A copy, so a handler that adds or removes components does not disturb the loop. The enabled
    // test is made again for each one because an earlier handler may have switched a later one
    // off.
    const auto components = object->Components();
    for (const auto& c : components) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<I*>(c.get())) Scene::Guard(what, [&] { fn(*handler); });
    }
}

bool SameSprite(const Sprite& a, const Sprite& b) {
    return a.texture == b.texture && a.rect == b.rect && a.pivot == b.pivot &&
           a.pixelsPerUnit == b.pixelsPerUnit && a.border == b.border;
}

bool SameDraw(const ImageDraw& a, const Sprite& aSprite, const ImageDraw& b,
              const Sprite& bSprite) {
    // Equal pointers are not enough: the sprite behind them may have been altered in place since
    // the last draw, so the copies taken while recording are compared as well.
    return a.sprite == b.sprite && (!a.sprite || SameSprite(aSprite, bSprite)) &&
           a.dest == b.dest && a.color == b.color && a.fillAmount == b.fillAmount &&
           a.preserveAspect == b.preserveAspect && a.sliced == b.sliced &&
           a.cornerRadius == b.cornerRadius && a.clip == b.clip;
}

bool SameDraw(const TextDraw& a, const TextDraw& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.dest == b.dest &&
           a.halign == b.halign && a.valign == b.valign && a.wrap == b.wrap && a.clip == b.clip &&
           a.text == b.text;
}

}  // namespace

bool UiSystem::CoversOutput(const Command& c, glm::ivec2 size) {
    // A plain opaque rectangle over the whole output (a page's background); an image's
    // pixels may be transparent, so those do not count.
    if (c.text || c.image.sprite || c.image.clip || c.image.color.a < 1.0f ||
        c.image.fillAmount < 1.0f || c.image.cornerRadius > 0) {
        return false;
    }
    const RectF& d = c.image.dest;
    return d.x <= 0 && d.y <= 0 && d.x + d.w >= static_cast<float>(size.x) &&
           d.y + d.h >= static_cast<float>(size.y);
}

// Keeps what the graphics draw instead of drawing it; measures through the real renderer.
class UiSystem::Recorder final : public Renderer {
  public:
    Recorder(UiSystem& ui, Renderer& real) : ui_(ui), real_(real) {}
    glm::ivec2 OutputSize() const override { return real_.OutputSize(); }
    void BeginFrame(Color) override {}
    void DrawImage(const ImageDraw& draw) override {
        Command& c = Next();
        c.text = false;
        c.image = draw;
        // Copied by value for the comparison with the next frame, by which time the sprite behind
        // the pointer may have changed.
        c.sprite = draw.sprite ? *draw.sprite : Sprite{};
    }
    void DrawText(const TextDraw& draw) override {
        Command& c = Next();
        c.text = true;
        c.textDraw = draw;
    }
    glm::vec2 MeasureText(const Font* font, const std::string& text, int size,
                          float maxWidth) override {
        return real_.MeasureText(font, text, size, maxWidth);
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string& path) override { return real_.SaveScreenshot(path); }
    std::uint64_t TextureCreations() const override { return real_.TextureCreations(); }
    std::uint64_t TextRasterizations() const override { return real_.TextRasterizations(); }

  private:
    // Hands out the next command slot, reusing those of earlier frames, so recordedCount_ and not
    // the list's size tells how many are valid. A reused slot keeps old data in the half not
    // written, so readers must look at its text flag first. The reference holds until the next
    // call, which may grow the list.
    Command& Next() {
        auto& list = ui_.recorded_;
        if (ui_.recordedCount_ == list.size()) list.emplace_back();
        return list[ui_.recordedCount_++];
    }
    UiSystem& ui_;
    Renderer& real_;
};

UiSystem::UiSystem(Engine& engine, Renderer* renderer)
    : engine_(&engine), renderer_(renderer), alive_(std::make_shared<bool>(true)), previous_(g_ui) {
    g_ui = this;
    FollowRenderer();
    // The engine keeps the callbacks below, and they can be called after this object is gone. They
    // hold the token weakly, and the destructor drops the one strong reference, so from then on
    // they do nothing.
    std::weak_ptr<bool> token = alive_;
    engine.AddSystem(Phase::Input, [this, token] {
        if (!token.expired()) ProcessInput();
    });
    engine.AddSystem(Phase::Layout, [this, token] {
        if (!token.expired()) LayoutIfChanged();
    });
    engine.AddSystem(Phase::Render, [this, token] {
        if (!token.expired()) RenderIfChanged();
    });
    engine.AddWakeSource(
        [this, token] { return token.expired() ? Engine::kNever : SecondsUntilNeeded(); });
}

UiSystem::~UiSystem() {
    alive_.reset();
    if (g_ui == this) g_ui = previous_;
}

UiSystem& UiSystem::Current() {
    if (!g_ui) throw NullReferenceError("No interface system is running");
    return *g_ui;
}

UiSystem* UiSystem::TryCurrent() {
    return g_ui;
}

void UiSystem::FollowRenderer() {
    if (!renderer_) return;
    const glm::ivec2 size = renderer_->OutputSize();
    // A size with a zero side is ignored and the last usable one stays, so layouts do not run on
    // an empty screen.
    if (size.x > 0 && size.y > 0 && (size.x != screen_.Width() || size.y != screen_.Height())) {
        screen_.SetSize(size.x, size.y);
    }
}

// Lists the active root canvases from back to front: by sorting order first, then by place in the
// hierarchy. The place is the list of sibling indices from the root down, compared from its first
// number on, so {0, 2} comes before {1}, and a parent {0} before its child {0, 2}.
std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : Canvas::CanvasesOf(engine_->GetScene())) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        std::vector<int> path;
        for (const SceneObject* o = &c->Object(); o; o = o->Parent()) {
            path.push_back(o->SiblingIndex());
        }
        // The indices were gathered from the canvas upwards, but the comparison has to start at
        // the root.
        std::reverse(path.begin(), path.end());
        keyed.emplace_back(std::move(path), c);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->SortingOrder() != b.second->SortingOrder())
            return a.second->SortingOrder() < b.second->SortingOrder();
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

// Tells the frame loop how long it may sleep; 0 asks for a frame at once. After a drawn frame one
// more is asked for, and when that one finds nothing changed it clears drewLastFrame_ and lets the
// loop rest. A focused text field can then still set a timed wake for its own next change.
double UiSystem::SecondsUntilNeeded() const {
    if (input_.NeedsFrame() || drewLastFrame_ || !Unchanged()) return 0;
    if (const TextField* field = textFocus_.Get()) {
        const double blink = field->SecondsUntilChange(engine_->RealSinceStart());
        if (blink != Engine::kNever) return blink;
    }
    return Engine::kNever;
}

UiSystem::RingState UiSystem::CurrentRing() const {
    Button* focused = focus_.RingRequested() ? focus_.Focused() : nullptr;
    // Whether the button can be used is part of the state, so switching the focused button off
    // counts as a change and takes its ring away.
    return {focused, focused && focused->IsInteractable()};
}

// Compares what Layout noted at its end with the present state; one difference is enough for a new
// pass. The last test is about drawing: the output's size must also be the one last drawn at.
bool UiSystem::Unchanged() const {
    // Without a renderer nothing is drawn, so a redraw asks for nothing.
    return (!forceDraw_ || !renderer_) &&
           laidOutStructure_ == engine_->GetScene().StructureVersion() &&
           laidOutMarks_ == LayoutMarkCount() && laidOutDraws_ == DrawChangeCount() &&
           laidOutSize_ == screen_.Size() && laidOutRing_ == CurrentRing() &&
           laidOutRenderer_ == renderer_ && (!renderer_ || renderer_->OutputSize() == shownSize_);
}

void UiSystem::LayoutIfChanged() {
    FollowRenderer();
    skipped_ = Unchanged();
    if (!skipped_) return Layout();
    // The same graphics are on screen as after the last pass.
    const std::int64_t frame = engine_->FrameCount();
    for (const Item& item : items_) {
        // Walk would have stamped these graphics with the current frame. As no walk runs here, the
        // same condition is applied to the kept items, so they do not look hidden.
        if (item.draw && item.alpha > 0.0f) item.graphic->MarkShown(frame);
    }
}

// Layout refreshes the values that Unchanged() reads, so after a hit test's layout Unchanged()
// alone would hold for a change that is not on screen yet. The pass numbers reveal it: with pass 7
// rendered and pass 8 laid out, Render runs.
void UiSystem::RenderIfChanged() {
    // A layout since the last render (a hit test's) may have seen changes not drawn yet.
    if (skipped_ && renderedPass_ == layoutPasses_ && Unchanged()) {
        drewLastFrame_ = false;
        return;
    }
    Render();
}

// Rebuilds items_ from the scene, whether or not anything changed. Item pointers from before the
// call, such as a HitItem result, are void afterwards.
void UiSystem::Layout() {
    ++layoutPasses_;
    FollowRenderer();
    {
        RectTransform::PassScope pass;
        items_.clear();
        listenedNow_.clear();
        stats_ = {};
        const glm::vec2 size = screen_.Size();
        for (Canvas* canvas : RootCanvases()) {
            canvas->ApplyScreen(size);
            RectTransform& rt = canvas->GetRectTransform();
            const RectTransform* parent = rt.ParentRectTransform();
            const Rect parentRect = parent ? parent->GetRect() : Rect{};
            WalkState state;
            // The clip starts as the whole screen with clipped still false: it already serves to
            // find what lies outside the view, but graphics are handed a clip just when something
            // above them cuts.
            state.clip = {0, 0, size.x, size.y};
            Walk(canvas->Object(), rt, glm::mat4(1.0f), parentRect, state, true, false, size.y);
        }
    }
    // After the pass: a listener may change the scene.
    TellShownListeners();
    laidOutStructure_ = engine_->GetScene().StructureVersion();
    laidOutMarks_ = LayoutMarkCount();
    laidOutDraws_ = DrawChangeCount();
    laidOutSize_ = screen_.Size();
    laidOutRing_ = CurrentRing();
    laidOutRenderer_ = renderer_;  // texts measure through it
}

// Compares the listened graphics of this pass with those of the last and reports the ones that
// came or went. All changes are gathered and flagged before the first listener is called, because
// a listener may cause another layout, which refills both lists and would otherwise report the
// same change twice.
void UiSystem::TellShownListeners() {
    if (listenedNow_.empty() && listenedShown_.empty()) return;
    std::vector<std::pair<std::shared_ptr<Component>, bool>> changes;
    const auto collected = [&](const Graphic* g) {
        return std::find(listenedNow_.begin(), listenedNow_.end(), g) != listenedNow_.end();
    };
    for (const auto& w : listenedShown_) {
        auto c = w.lock();
        auto* g = static_cast<Graphic*>(c.get());
        // Skips graphics that are gone, whose listener was not told they were shown, or that this
        // pass found again. A destroyed graphic thus gets no hidden report.
        if (!g || !g->IsAlive() || !g->ListenerSawShown() || collected(g)) continue;
        g->SetListenerSawShown(false);
        changes.emplace_back(std::move(c), false);
    }
    listenedShown_.clear();
    for (Graphic* g : listenedNow_) {
        listenedShown_.push_back(g->weak_from_this());
        if (g->ListenerSawShown()) continue;
        g->SetListenerSawShown(true);
        changes.emplace_back(g->shared_from_this(), true);
    }
    for (const auto& [c, shown] : changes) {
        auto* g = static_cast<Graphic*>(c.get());
        ShownListener* listener = g->GetShownListener();
        // A listener called earlier in this loop may have removed this one or destroyed its
        // graphic.
        if (!listener || !g->IsAlive()) continue;
        Scene::Guard("OnShownChanged", [&] { listener->OnShownChanged(shown); });
    }
}

// Places one object, adds its graphics to items_ and then walks its children in order, so a parent
// lies below its children and earlier siblings below later ones. The state is passed by value:
// changes to alpha, clip and raycast reach this object's subtree but not its siblings.
void UiSystem::Walk(SceneObject& o, RectTransform& rt, const glm::mat4& parentToScreen,
                    const Rect& parentRect, WalkState st, bool rootCanvas, bool inLayoutGroup,
                    float screenHeight) {
    ++stats_.visited;
    rt.SyncIn(parentRect);
    const RectTransform::Parts& parts = rt.GetParts();
    if (const ContentSizeFitter* f = parts.fitter; f && f->Enabled()) {
        // This must come before the rectangle is read below, since graphics, arrangement and
        // children all build on it. The width is set before the height is asked for, so a height
        // that depends on the width can follow the new one.
        for (int axis = 0; axis < 2; ++axis) {
            const auto mode = axis == 0 ? f->HorizontalFit() : f->VerticalFit();
            if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
            const LayoutSizes s = LayoutSizesOf(rt, axis);
            rt.SetSizeIn(parentRect, axis,
                         mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred);
        }
    }
    const Rect own = rt.RectIn(parentRect);
    const glm::mat4 m = rootCanvas ? o.LocalMatrix() : parentToScreen * o.LocalMatrix();
    const RectF screen = ToScreen(m, own, screenHeight);

    if (const CanvasGroup* g = parts.group; g && g->Enabled()) {
        // Alphas multiply down the tree, so 0.5 inside 0.5 shows at 0.25. Raycasts can just be
        // turned off on the way down: a group below cannot turn them on again.
        st.alpha *= g->Alpha();
        if (!g->BlocksRaycasts()) st.raycast = false;
    }
    const bool visible = Overlaps(screen, st.clip);
    // Only a layout group's cell is dropped whole. Elsewhere the walk goes on, because a child may
    // reach into view from a parent that lies outside it.
    if (!visible && inLayoutGroup) {
        // A cell of a list outside the view: its contents are not laid out or drawn.
        ++stats_.culled;
        return;
    }
    LayoutGroup* group =
        parts.layoutGroup && parts.layoutGroup->Enabled() ? parts.layoutGroup : nullptr;
    // Placing the children has to come before they are walked and before the group is asked which
    // of them are in view.
    if (group) group->Arrange(own);

    // A hidden mask graphic still becomes an item, with draw set to false, so it can take touches
    // though it is not seen.
    const bool hideOwnGraphic =
        parts.mask && parts.mask->Enabled() && !parts.mask->ShowMaskGraphic();
    // The length of the matrix's first column is the scale along x, whatever the rotation: a
    // canvas scaled by 2 gives 2 pixels per unit.
    const float pixelsPerUnit = glm::length(glm::vec3(m[0]));
    for (Graphic* g : parts.graphics) {
        if (!g->Enabled()) continue;
        if (!visible) {
            ++stats_.culled;
            continue;
        }
        items_.push_back({g, screen, st.clipped ? std::optional<RectF>(st.clip) : std::nullopt,
                          st.alpha, pixelsPerUnit, st.raycast && g->RaycastTarget(),
                          !hideOwnGraphic});
        // A fully transparent graphic is not marked as shown, yet its item stays in the list and
        // can still be hit.
        if (!hideOwnGraphic && st.alpha > 0.0f) {
            g->MarkShown(engine_->FrameCount());
            if (g->GetShownListener()) listenedNow_.push_back(g);
        }
    }

    // The clip is narrowed after the object's own graphics were added, so a mask cuts its children
    // and not itself. Nested masks intersect: 0 to 100 and 50 to 150 leave 50 to 100. A rotated
    // mask cuts by the upright box around it.
    if ((parts.mask && parts.mask->Enabled()) || parts.clipsChildren) {
        st.clip = st.clip.Intersect(screen);
        st.clipped = true;
    }
    const auto& children = o.Children();
    // A long list: the rows before and after the view are skipped without touching them.
    std::size_t walkFrom = 0, walkTo = children.size();
    std::size_t first = 0, last = 0;
    if (group && group->ArrangesAllChildren() &&
        group->ChildrenInView(m, screenHeight, st.clip, first, last)) {
        // The range counts laid-out children, with last exclusive, and is turned into child
        // indices here. With indices {0, 2, 3, 5}, first 1 and last 3, the walk covers children 2
        // to 4, and 1 + (4 - 3) = 2 are counted as culled.
        const auto& indices = group->LayoutChildIndices();
        if (first < indices.size()) walkFrom = indices[first];
        if (last < indices.size()) walkTo = indices[last];
        if (walkTo < walkFrom) walkTo = walkFrom;
        stats_.culled += first + (indices.size() - last);
    }
    for (std::size_t i = walkFrom; i < walkTo; ++i) {
        SceneObject& child = *children[i];
        if (!child.ActiveInHierarchy()) continue;
        RectTransform* crt = child.GetComponent<RectTransform>();
        // A child without a rectangle ends the walk there, so whatever lies below it is neither
        // laid out nor drawn.
        if (!crt || IsStowed(*crt)) continue;
        Walk(child, *crt, m, own, st, false, group != nullptr, screenHeight);
    }
}

// Draws the items into a recorder first, compares the commands with those on screen and passes
// them to the real renderer just when something differs. When nothing does, drewLastFrame_ stays
// false and the frame loop can rest.
void UiSystem::Render() {
    drewLastFrame_ = false;
    renderedPass_ = layoutPasses_;
    if (!renderer_) return;
    Recorder recorder(*this, *renderer_);
    recordedCount_ = 0;
    std::size_t drawn = 0;
    const std::optional<RingPlace> ring = FindRingPlace();
    auto drawRing = [&] {
        for (const ImageDraw& d : KeyboardFocus::Ring(ring->rect, ring->pixelsPerUnit, ring->clip))
            recorder.DrawImage(d);
    };
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Drawn ahead of the item that follows the button, so the ring lies over the button and
        // under what covers it. The test stands before the skips below, or a skipped item at that
        // spot would lose the ring.
        if (ring && i == ring->afterItem + 1) drawRing();
        if (!item.draw || item.alpha <= 0.0f) continue;
        // Destroyed since layout (by a later pass of this frame): not drawn.
        if (!item.graphic->IsActiveAndEnabled()) continue;
        GraphicDrawArgs args{item.rect, item.alpha, item.pixelsPerUnit, item.clip};
        Scene::Guard("Draw", [&] { item.graphic->Draw(recorder, args); });
        ++drawn;
    }
    // No item follows the button, so the loop had no place to draw the ring: with 5 items and the
    // button ending at index 4, 4 + 1 >= 5 holds.
    if (ring && ring->afterItem + 1 >= items_.size()) drawRing();
    stats_.drawn = drawn;
    // An unchanged screen is not drawn again.
    const glm::ivec2 size = renderer_->OutputSize();
    // The counts have to agree before the loop below may index both lists with the same number.
    bool same =
        !forceDraw_ && recordedCount_ == shownCount_ && clear_ == shownClear_ && size == shownSize_;
    for (std::size_t i = 0; same && i < recordedCount_; ++i) {
        const Command& a = recorded_[i];
        const Command& b = shown_[i];
        same = a.text == b.text && (a.text ? SameDraw(a.textDraw, b.textDraw)
                                           : SameDraw(a.image, a.sprite, b.image, b.sprite));
    }
    if (same) return;
    forceDraw_ = false;
    drewLastFrame_ = true;
    ++framesDrawn_;
    // Nothing under an opaque rectangle over the whole output shows (a full-screen ad over
    // a page): drawing starts at the topmost one.
    std::size_t first = 0;
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping: 3
    // commands are visited as 2, 1, 0.
    for (std::size_t i = recordedCount_; i-- > 0;) {
        if (CoversOutput(recorded_[i], size)) {
            first = i;
            break;
        }
    }
    // Draws that leave no mark (fully transparent) do not hide a background under them.
    while (first < recordedCount_ && !recorded_[first].text &&
           recorded_[first].image.color.a <= 0.0f) {
        ++first;
    }
    // Tested anew because the skip above may have moved the start. When all commands were
    // transparent, first equals the count, and the bounds test keeps the list from being read past
    // its valid part.
    renderer_->SetNextFrameCovered(first < recordedCount_ && CoversOutput(recorded_[first], size));
    renderer_->BeginFrame(clear_);
    for (std::size_t i = first; i < recordedCount_; ++i) {
        const Command& c = recorded_[i];
        Scene::Guard("Draw", [&] {
            if (c.text) {
                renderer_->DrawText(c.textDraw);
            } else {
                // The graphic's own sprite: still alive, since it was drawn this frame.
                renderer_->DrawImage(c.image);
            }
        });
    }
    renderer_->EndFrame();
    // The swap keeps this frame for the next comparison and gives the recorder the old list's
    // slots to reuse. The count is noted too, since either list may be longer than its valid part.
    std::swap(recorded_, shown_);
    shownCount_ = recordedCount_;
    shownClear_ = clear_;
    shownSize_ = size;
}

// Finds the topmost item that takes touches and, after clipping, spans the whole screen; nothing
// below it can be reached by a pointer. A large item cut smaller by a mask does not count.
std::optional<std::size_t> UiSystem::TopBlockerItem() const {
    const glm::vec2 size = screen_.Size();
    for (std::size_t i = items_.size(); i-- > 0;) {
        const Item& it = items_[i];
        if (!it.raycast || !it.graphic->IsActiveAndEnabled()) continue;
        const RectF r = it.clip ? it.rect.Intersect(*it.clip) : it.rect;
        if (r.x <= 0 && r.y <= 0 && r.x + r.w >= size.x && r.y + r.h >= size.y) return i;
    }
    return std::nullopt;
}

SceneObject* UiSystem::TopBlocker() const {
    const auto i = TopBlockerItem();
    return i ? &items_[*i].graphic->Object() : nullptr;
}

Button* UiSystem::HoveredButton() const {
    Button* b = hovered_.Get();
    return b && b->IsHovered() ? b : nullptr;
}

// Finds where in the drawing order the focused button's ring belongs; nullopt when no ring is
// asked for, the button cannot be used or none of its graphics lies above a full-screen blocker.
std::optional<UiSystem::RingPlace> UiSystem::FindRingPlace() const {
    if (!focus_.RingRequested()) return std::nullopt;
    Button* button = focus_.Focused();
    if (!button->IsInteractable()) return std::nullopt;
    const SceneObject& object = button->Object();
    const auto blocker = TopBlockerItem();
    std::optional<RingPlace> place;
    // The search starts just above the blocker, so a button covered by a full-screen page gets no
    // ring.
    for (std::size_t i = blocker ? *blocker + 1 : 0; i < items_.size(); ++i) {
        const SceneObject* o = &items_[i].graphic->Object();
        bool inside = false;
        for (const SceneObject* p = o; p && !inside; p = p->Parent()) inside = p == &object;
        // Walk adds a subtree's items in one run, so the first item outside the button ends the
        // search. For a button at items 4 to 6 the place is made at 4, afterItem moves on to 6,
        // and Render draws the ring ahead of item 7.
        if (place && !inside) break;
        if (!inside) continue;
        if (!place) {
            // The button's rectangle as drawn, even when its own graphic is another object's.
            const RectTransform* rt = object.GetComponent<RectTransform>();
            place = RingPlace{i, rt ? rt->ScreenRect() : items_[i].rect, items_[i].pixelsPerUnit,
                              items_[i].clip};
        }
        place->afterItem = i;
    }
    return place;
}

// Searches from the end, as later items are drawn on top. A point cut away by a mask does not hit,
// while the empty corners around a rotated graphic do, since the upright box is tested. The
// pointer holds until the next layout.
const UiSystem::Item* UiSystem::HitItem(glm::vec2 p) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->raycast || !it->graphic->IsActiveAndEnabled()) continue;
        if (it->clip && !it->clip->Contains(p)) continue;
        if (it->rect.Contains(p)) return &*it;
    }
    return nullptr;
}

SceneObject* UiSystem::Raycast(glm::vec2 p) {
    // The items hold places from the last pass, and the scene may have changed since.
    Layout();
    const Item* hit = HitItem(p);
    return hit ? &hit->graphic->Object() : nullptr;
}

std::vector<SceneObject*> UiSystem::RaycastAll(glm::vec2 p) {
    Layout();
    std::vector<SceneObject*> out;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->raycast || !it->graphic->IsActiveAndEnabled()) continue;
        if (it->clip && !it->clip->Contains(p)) continue;
        if (it->rect.Contains(p)) out.push_back(&it->graphic->Object());
    }
    return out;
}

SceneObject* UiSystem::PressedObject() const {
    if (!press_.active) return nullptr;
    auto o = press_.clickObject.lock();
    return o && o->IsLive() ? o.get() : nullptr;
}

// Handles the frame's input in a fixed order: pointer events, scrolls, hover, then text focus. The
// last two come late because the handlers called before them may disable a button or hide a field.
void UiSystem::ProcessInput() {
    input_.BeginFrame();
    FollowRenderer();
    // Copy: a handler may feed the input service.
    const auto events = input_.FramePointerEvents();
    for (const PointerInput& e : events) {
        switch (e.action) {
            case PointerAction::Down:
                PointerDown(e.position);
                break;
            case PointerAction::Move:
                PointerMove(e.position);
                break;
            case PointerAction::Up:
                PointerUp(e.position);
                break;
            // Leaving matters to the hover alone, and UpdateHover reads it from the frame's last
            // event.
            case PointerAction::Leave:
                break;
        }
    }
    const auto scrolls = input_.FrameScrollEvents();
    for (const ScrollInput& e : scrolls) Scroll(e);
    UpdateHover();
    ProcessTextFocus();
}

TextField* UiSystem::FocusedTextField() const {
    return textFocus_.Get();
}

// Moves the text focus to the field, or takes it away on null, and starts or stops the host's text
// input to match.
void UiSystem::FocusTextField(TextField* field) {
    TextField* old = textFocus_.Get();
    // Comparing fields is not enough: once a focused field is destroyed, both the old and the new
    // one are null while text input still runs, and the call has to go on to stop it.
    if (field == old && (field != nullptr) == textInputRunning_) return;
    // Set before the old field is told, so code that asks for the focused field from there already
    // gets the new one.
    textFocus_ = Ref<TextField>(field);
    if (old && old != field) old->LostFocus();
    if (field) {
        field->GainedFocus();
        if (textInputHost_) {
            const auto* rt = field->GetComponent<RectTransform>();
            textInputHost_->StartTextInput(rt ? rt->ScreenRect() : RectF{});
        }
        textInputRunning_ = true;
    } else if (textInputRunning_) {
        if (textInputHost_) textInputHost_->StopTextInput();
        textInputRunning_ = false;
    }
}

void UiSystem::ProcessTextFocus() {
    TextField* field = textFocus_.Get();
    // Gone with its page, or hidden: the input method's composition goes with it.
    if (field && (!field->IsLive() || !field->IsActiveAndEnabled())) {
        FocusTextField(nullptr);
        field = nullptr;
    } else if (!field && textInputRunning_) {
        // The field was destroyed, so its reference reads as null, but the host still has to be
        // told to stop.
        FocusTextField(nullptr);
    }
    const double now = engine_->RealSinceStart();
    if (field) field->ProcessInput(input_, now);
    focus_.Process(input_);
    // The keyboard focus moved by a key: onto a field it gives that field the text focus,
    // onto anything else it takes it away.
    Button* focused = focus_.Focused();
    // Acts on a change alone. Otherwise a field focused by a press would lose the typing in the
    // next frame to a keyboard focus that had not moved.
    if (focused != keyboardFocusSeen_.Get()) {
        keyboardFocusSeen_ = Ref<Button>(focused);
        if (focus_.RingRequested()) FocusTextField(focused->GetComponent<TextField>());
    }
    // Read again, since the lines above may have moved the focus or ended it.
    if (TextField* f = textFocus_.Get()) f->Tick(now);
}

// Works out the hovered button from the frame's last pointer event. Without events the hover stays
// as it was, even if the scene moved under a resting mouse.
void UiSystem::UpdateHover() {
    const auto& events = input_.FramePointerEvents();
    if (events.empty()) return;
    const PointerInput& last = events.back();
    Button* now = nullptr;
    // A finger leaves nothing hovered; a mouse hovers what it is over, pressed or not.
    if (last.source == PointerSource::Mouse && last.action != PointerAction::Leave) {
        Layout();
        const Item* hit = HitItem(last.position);
        if (auto target =
                HandlerObject<IPointerClickHandler>(hit ? &hit->graphic->Object() : nullptr)) {
            if (auto* b = target->GetComponent<Button>(); b && b->IsInteractable()) now = b;
        }
    }
    Button* before = hovered_.Get();
    if (before == now) return;
    if (before) before->SetHovered(false);
    if (now) now->SetHovered(true);
    hovered_ = Ref<Button>(now);
}

void UiSystem::Scroll(const ScrollInput& e) {
    Layout();
    const Item* hit = HitItem(e.position);
    // Goes to the nearest object upwards that handles scrolling, so a wheel turned over a child
    // still reaches the container around it.
    auto target = HandlerObject<IScrollHandler>(hit ? &hit->graphic->Object() : nullptr);
    const ScrollEvent event{e.position, e.delta};
    Deliver<IScrollHandler>(target, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(event); });
}

void UiSystem::PointerDown(glm::vec2 p) {
    // A second press without a release ends the first one where it was last seen, so its handlers
    // still get their release or the end of their drag.
    if (press_.active) PointerUp(press_.lastPosition);
    Layout();
    const Item* hit = HitItem(p);
    SceneObject* target = hit ? &hit->graphic->Object() : nullptr;
    if (TextField* field = textFocus_.Get()) {
        // A press anywhere else ends the typing (and lowers a phone's keyboard).
        bool inside = false;
        // Walks up from the hit object, so a press on something inside the field keeps the typing
        // going.
        for (SceneObject* o = target; o && !inside; o = o->Parent()) inside = o == &field->Object();
        if (!inside) FocusTextField(nullptr);
    }
    press_ = {};
    press_.active = true;
    press_.eligibleForClick = true;
    press_.pressPosition = press_.lastPosition = p;
    // The two targets are looked up separately and may differ: a press on a button inside a
    // scrolling list can click the button or drag the list. The press keeps them weakly, so it
    // does not hold a destroyed object alive.
    auto clickObject = HandlerObject<IPointerClickHandler>(target);
    auto dragObject = HandlerObject<IDragHandler>(target);
    press_.clickObject = clickObject;
    press_.dragObject = dragObject;
    const PointerEvent event{p, p, glm::vec2(0.0f)};
    Deliver<IDragHandler>(dragObject, "OnInitializePotentialDrag",
                          [&](IDragHandler& h) { h.OnInitializePotentialDrag(event); });
    Deliver<IPointerClickHandler>(clickObject, "OnPointerDown",
                                  [&](IPointerClickHandler& h) { h.OnPointerDown(event); });
}

void UiSystem::PointerMove(glm::vec2 p) {
    if (!press_.active) return;
    const PointerEvent event{p, press_.pressPosition, p - press_.lastPosition};
    press_.lastPosition = p;
    if (press_.dragging) {
        Deliver<IDragHandler>(press_.dragObject.lock(), "OnDrag",
                              [&](IDragHandler& h) { h.OnDrag(event); });
        return;
    }
    // Measured from where the press began, so small steps add up: with a threshold of 10, a move
    // of 6 keeps the tap, and another 6 the same way makes 12 and ends it. Exactly the threshold
    // is still a tap.
    if (glm::length(p - press_.pressPosition) <= dragThreshold_) return;
    // Moved too far for a tap: the press ends and, if something can be dragged, a drag
    // begins.
    press_.eligibleForClick = false;
    // When nothing can be dragged, later moves come through here again; the flag keeps them, and
    // the final release, from sending OnPointerUp a second time.
    if (!press_.released) {
        press_.released = true;
        Deliver<IPointerClickHandler>(press_.clickObject.lock(), "OnPointerUp",
                                      [&](IPointerClickHandler& h) { h.OnPointerUp(event); });
    }
    auto dragObject = press_.dragObject.lock();
    if (!dragObject || !dragObject->IsLive()) return;
    press_.dragging = true;
    Deliver<IDragHandler>(dragObject, "OnBeginDrag",
                          [&](IDragHandler& h) { h.OnBeginDrag(event); });
    // The same event follows as a first drag step, so the move that crossed the threshold is not
    // lost.
    Deliver<IDragHandler>(dragObject, "OnDrag", [&](IDragHandler& h) { h.OnDrag(event); });
}

void UiSystem::PointerUp(glm::vec2 p) {
    if (!press_.active) return;
    // A release away from the last known point counts as a move first, so it can still begin or
    // continue a drag, or spoil the click.
    if (p != press_.lastPosition) PointerMove(p);
    const PointerEvent event{p, press_.pressPosition, glm::vec2(0.0f)};
    // The press is copied and cleared before the handlers run, so one that asks for the pressed
    // object finds none, and one that begins a new press does not have it wiped afterwards.
    Press press = press_;
    press_ = {};
    if (press.dragging) {
        Deliver<IDragHandler>(press.dragObject.lock(), "OnEndDrag",
                              [&](IDragHandler& h) { h.OnEndDrag(event); });
    }
    auto clickObject = press.clickObject.lock();
    if (!press.released) {
        Deliver<IPointerClickHandler>(clickObject, "OnPointerUp",
                                      [&](IPointerClickHandler& h) { h.OnPointerUp(event); });
    }
    if (!press.eligibleForClick || !clickObject || !clickObject->IsLive()) return;
    // The handlers above may have moved or hidden things, so the place of release is tested
    // against a new layout.
    Layout();
    const Item* hit = HitItem(p);
    auto upObject = HandlerObject<IPointerClickHandler>(hit ? &hit->graphic->Object() : nullptr);
    // A click needs press and release to lead to the same handler. If something opened over the
    // button meanwhile, or the pointer left it within the threshold, there is none.
    if (upObject != clickObject) return;
    Deliver<IPointerClickHandler>(clickObject, "OnPointerClick",
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
}

}  // namespace engine
