/*
 * Draws the scene from above as UI: each MapShape gets a marker, a coloured image with an optional
 * label plate, under this object. Every frame matches the markers to the shapes found, tints the
 * background by the light's direction, places the markers and only then lays out the labels, which
 * need the new marker positions and sizes. The marker list is the state these steps share; it
 * holds shapes weakly, so a shape may vanish between frames.
 */
#include "gameplay/top_down_view.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/animator.h"
#include "gameplay/light.h"
#include "gameplay/map_shape.h"

namespace app {

namespace {

constexpr double kFlashSeconds = 0.25;
constexpr float kFlashScale = 1.35f;
constexpr float kSunMargin = 70.0f;
constexpr float kPlatePadding = 8.0f;
constexpr float kLabelGap = 2.0f;

// An axis-aligned rectangle, given by its centre and full size, for testing label plates against
// each other.
struct Box {
    glm::vec2 center;
    glm::vec2 size;
    bool Overlaps(const Box& o) const {
        const glm::vec2 d = glm::abs(center - o.center);
        const glm::vec2 reach = (size + o.size) * 0.5f;
        // Strict, so boxes that only touch do not overlap: widths 10 and 20 reach 15, and centres
        // 15 apart on x are clear.
        return d.x < reach.x && d.y < reach.y;
    }
};

// Blends all four channels linearly: t of 0 gives a, 1 gives b. It does not clamp t.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void TopDownView::Describe(engine::TypeDescription<TopDownView>& d) {
    d.Field("unitsPerWorldUnit", &TopDownView::unitsPerWorldUnit)
        .Field("dayColor", &TopDownView::dayColor)
        .Field("nightColor", &TopDownView::nightColor)
        .Field("labelSize", &TopDownView::labelSize)
        .Field("labelColor", &TopDownView::labelColor)
        .Field("labelPlateColor", &TopDownView::labelPlateColor);
}

void TopDownView::OnFrame() {
    Sync(GetScene().FindAll<MapShape>());
    const Light* sun = GetScene().FindFirst<Light>();
    // A light pointing straight down (y of -1) gives 1, a level one 0.5 and one pointing straight
    // up 0. Without a light it is full day.
    const float daylight = sun ? 0.5f - 0.5f * sun->Direction().y : 1.0f;
    if (auto* background = GetComponent<engine::Image>()) {
        background->SetColor(Mix(nightColor, dayColor, daylight));
    }
    const double now = engine::Time::RealSinceStart();
    for (auto& marker : _markers) {
        if (auto shape = marker.shape.lock()) {
            Place(marker, static_cast<MapShape&>(*shape), now);
        }
    }
    LayOutLabels();
}

void TopDownView::Sync(const std::vector<MapShape*>& shapes) {
    // Markers of shapes that went away go with them.
    std::erase_if(_markers, [&](const Marker& m) {
        auto shape = m.shape.lock();
        // The null test must come first, since the later ones use the pointer.
        const bool gone = !shape || !shape->IsLive() ||
                          std::find(shapes.begin(), shapes.end(), shape.get()) == shapes.end();
        if (gone) {
            if (auto* o = m.object.Get()) GetScene().Destroy(*o);
        }
        return gone;
    });
    bool added = false;
    for (MapShape* shape : shapes) {
        const bool known = std::any_of(_markers.begin(), _markers.end(), [&](const Marker& m) {
            // Compared by identity, so two shapes with equal settings still get a marker each.
            return m.shape.lock().get() == shape;
        });
        if (!known) {
            _markers.push_back(MakeMarker(*shape));
            added = true;
        }
    }
    if (!added) return;
    // Later siblings draw on top.
    std::stable_sort(_markers.begin(), _markers.end(), [](const Marker& a, const Marker& b) {
        // Both locks hold here: markers without a listed shape were erased above. The stable sort
        // keeps markers of equal order in their previous sequence.
        return static_cast<MapShape&>(*a.shape.lock()).order <
               static_cast<MapShape&>(*b.shape.lock()).order;
    });
    for (auto& m : _markers) {
        // Sending each to the end in ascending order leaves the highest on top.
        if (auto* o = m.object.Get()) o->SetAsLastSibling();
    }
}

// Label text, font size and colours are applied only here, so changing them later does not restyle
// an existing marker.
TopDownView::Marker TopDownView::MakeMarker(MapShape& shape) {
    engine::Scene& scene = GetScene();
    engine::RectTransform& rect = engine::CreateUiObject(scene, shape.Object().Name(), &Object());
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.SetRaycastTarget(false);
    Marker marker;
    // Without a label, plate and label stay unset and LayOutLabels passes the marker over.
    if (!shape.label.empty()) {
        engine::RectTransform& plate = engine::CreateUiObject(scene, "Label", &rect.Object());
        plate.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        auto& backing = plate.Object().AddComponent<engine::Image>();
        backing.SetColor(labelPlateColor);
        backing.SetCornerRadius(8.0f);
        backing.SetRaycastTarget(false);
        engine::RectTransform& textRect = engine::CreateUiObject(scene, "Text", &plate.Object());
        // Anchored to the plate's corners with no extra size, the text follows whatever size
        // LayOutLabels gives the plate.
        textRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        textRect.SetSizeDelta({0.0f, 0.0f});
        auto& text = textRect.Object().AddComponent<engine::Text>();
        text.SetText(shape.label);
        text.SetFontSize(labelSize);
        text.SetWrap(false);
        text.SetHorizontalAlignment(engine::HAlign::Center);
        text.SetVerticalAlignment(engine::VAlign::Middle);
        text.SetColor(labelColor);
        text.SetRaycastTarget(false);
        marker.plate = engine::Ref<engine::RectTransform>(plate);
        marker.label = engine::Ref<engine::Text>(text);
    }
    marker.order = shape.order;
    marker.shape = shape.weak_from_this();
    marker.object = engine::Ref<engine::SceneObject>(rect.Object());
    marker.image = engine::Ref<engine::Image>(image);
    return marker;
}

void TopDownView::Place(Marker& marker, MapShape& shape, double now) {
    auto* object = marker.object.Get();
    auto* image = marker.image.Get();
    if (!object || !image) return;
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (auto* animator = shape.Object().GetComponent<Animator>();
        animator && !animator->TakeTriggers().empty()) {
        // A trigger during a flash restarts its time: one at 10.0 s lasts until 10.25, another at
        // 10.1 moves the end to 10.35.
        marker.flashUntil = now + kFlashSeconds;
    }
    const float scale = now < marker.flashUntil ? kFlashScale : 1.0f;
    const glm::vec2 size = shape.size * unitsPerWorldUnit * scale;
    glm::vec2 position;
    engine::Color color = shape.color;
    if (const auto* light = shape.Object().GetComponent<Light>()) {
        // The sun rises on the left, stands in the middle at noon and sets on the right;
        // below the horizon it fades.
        const glm::vec2 panel = GetComponent<engine::RectTransform>()->RectSize();
        const glm::vec3 direction = light->Direction();
        // On a panel 800 wide, a z of 1 gives x of -330, 0 the middle and -1 gives 330. An
        // elevation of 1 sits 70 below the top edge, 0 sits 140 below.
        position = {-direction.z * (panel.x * 0.5f - kSunMargin),
                    panel.y * 0.5f - kSunMargin - (1.0f - light->Elevation()) * kSunMargin};
        if (direction.y > 0.0f) color.a *= 0.35f;
    } else {
        const glm::vec3 world = shape.Object().WorldPosition();
        // World z becomes the panel's y; height is ignored.
        position = {world.x * unitsPerWorldUnit, world.z * unitsPerWorldUnit};
    }
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    image->SetColor(color);
    // Half the shorter side turns a square into a circle.
    image->SetCornerRadius(shape.round ? std::min(size.x, size.y) * 0.5f : 6.0f);
    // Refreshes the copy that LayOutLabels sorts by.
    marker.order = shape.order;
}

// Gives each label the first candidate place that is free of the plates already placed; earlier
// plates are not moved again.
void TopDownView::LayOutLabels() {
    // The markers drawn on top choose first, so the player's label keeps its place under it.
    std::vector<Marker*> byOrder;
    for (auto& m : _markers) {
        if (m.plate.Get() && m.label.Get() && m.object.Get()) byOrder.push_back(&m);
    }
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const Marker* a, const Marker* b) { return a->order > b->order; });
    std::vector<Box> placed;
    for (Marker* m : byOrder) {
        engine::RectTransform& plate = *m->plate.Get();
        const engine::Text& text = *m->label.Get();
        const auto* markerRect = m->object.Get()->GetComponent<engine::RectTransform>();
        // Measured where a renderer is at hand, else a fair guess from the letters.
        float width = text.PreferredSize().x;
        // Five characters at size 20 count as 60 wide.
        if (width <= 0.0f) width = static_cast<float>(text.GetText().size()) * labelSize * 0.6f;
        const glm::vec2 size{width + 2.0f * kPlatePadding, static_cast<float>(labelSize) * 1.4f};
        const glm::vec2 at = markerRect->AnchoredPosition();
        const glm::vec2 half = markerRect->SizeDelta() * 0.5f + kLabelGap;
        // Negative, as y grows upwards; negating it gives the matching place above.
        const float below = -(half.y + size.y * 0.5f);
        const float side = half.x + size.x * 0.5f;
        // Beside the marker first, then rows further below and above it.
        std::vector<glm::vec2> candidates = {
            {0.0f, below}, {0.0f, -below}, {side, 0.0f}, {-side, 0.0f}};
        const float row = size.y + kLabelGap;
        // With below at -20 and row at 16, the first pair is -36 and 36, the second -52 and 52.
        for (int k = 1; k <= 12; ++k) {
            candidates.push_back({0.0f, below - k * row});
            candidates.push_back({0.0f, k * row - below});
        }
        // Boxes a gap apart, so plates that only touch do not read as one.
        const glm::vec2 spaced = size + kLabelGap;
        // Stays directly below the marker when every candidate collides.
        glm::vec2 chosen = candidates.front();
        for (const glm::vec2 offset : candidates) {
            const Box box{at + offset, spaced};
            if (std::none_of(placed.begin(), placed.end(),
                             [&](const Box& other) { return box.Overlaps(other); })) {
                chosen = offset;
                break;
            }
        }
        // Stored in panel coordinates so that labels of different markers compare, while the plate
        // itself takes the offset from its marker.
        placed.push_back({at + chosen, spaced});
        plate.SetAnchoredPosition(chosen);
        plate.SetSizeDelta(size);
    }
}

}  // namespace app
