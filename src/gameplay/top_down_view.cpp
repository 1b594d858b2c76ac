#include "gameplay/top_down_view.h"

#include <algorithm>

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
const engine::Color kDarkLabel{0.08f, 0.08f, 0.10f, 1.0f};
const engine::Color kLightLabel{0.95f, 0.95f, 0.95f, 1.0f};

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void TopDownView::Describe(engine::TypeDescription<TopDownView>& d) {
    d.Field("unitsPerWorldUnit", &TopDownView::unitsPerWorldUnit)
        .Field("dayColor", &TopDownView::dayColor)
        .Field("nightColor", &TopDownView::nightColor)
        .Field("labelSize", &TopDownView::labelSize);
}

void TopDownView::OnFrame() {
    Sync(GetScene().FindAll<MapShape>());
    const Light* sun = GetScene().FindFirst<Light>();
    const float daylight = sun ? 0.5f - 0.5f * sun->Direction().y : 1.0f;
    if (auto* background = GetComponent<engine::Image>()) {
        background->SetColor(Mix(nightColor, dayColor, daylight));
    }
    // Labels stay readable: dark on the lit map, light on the night one.
    const engine::Color labelColor = daylight >= 0.5f ? kDarkLabel : kLightLabel;
    const double now = engine::Time::RealSinceStart();
    for (auto& marker : _markers) {
        if (auto shape = marker.shape.lock()) {
            Place(marker, static_cast<MapShape&>(*shape), now, labelColor);
        }
    }
}

void TopDownView::Sync(const std::vector<MapShape*>& shapes) {
    // Markers of shapes that went away go with them.
    std::erase_if(_markers, [&](const Marker& m) {
        auto shape = m.shape.lock();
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
        return static_cast<MapShape&>(*a.shape.lock()).order <
               static_cast<MapShape&>(*b.shape.lock()).order;
    });
    for (auto& m : _markers) {
        if (auto* o = m.object.Get()) o->SetAsLastSibling();
    }
}

TopDownView::Marker TopDownView::MakeMarker(MapShape& shape) {
    engine::Scene& scene = GetScene();
    engine::RectTransform& rect = engine::CreateUiObject(scene, shape.Object().Name(), &Object());
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.SetRaycastTarget(false);
    Marker marker;
    if (!shape.label.empty()) {
        engine::RectTransform& labelRect = engine::CreateUiObject(scene, "Label", &rect.Object());
        labelRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        labelRect.SetPivot({0.5f, 1.0f});
        labelRect.SetSizeDelta({320.0f, static_cast<float>(labelSize) * 1.4f});
        auto& text = labelRect.Object().AddComponent<engine::Text>();
        text.SetText(shape.label);
        text.SetFontSize(labelSize);
        text.SetHorizontalAlignment(engine::HAlign::Center);
        text.SetColor(kDarkLabel);
        text.SetRaycastTarget(false);
        marker.label = engine::Ref<engine::Text>(text);
    }
    marker.shape = shape.weak_from_this();
    marker.object = engine::Ref<engine::SceneObject>(rect.Object());
    marker.image = engine::Ref<engine::Image>(image);
    return marker;
}

void TopDownView::Place(Marker& marker, MapShape& shape, double now, engine::Color labelColor) {
    auto* object = marker.object.Get();
    auto* image = marker.image.Get();
    if (!object || !image) return;
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (auto* animator = shape.Object().GetComponent<Animator>();
        animator && !animator->TakeTriggers().empty()) {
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
        position = {-direction.z * (panel.x * 0.5f - kSunMargin),
                    panel.y * 0.5f - kSunMargin - (1.0f - light->Elevation()) * kSunMargin};
        if (direction.y > 0.0f) color.a *= 0.35f;
    } else {
        const glm::vec3 world = shape.Object().WorldPosition();
        position = {world.x * unitsPerWorldUnit, world.z * unitsPerWorldUnit};
    }
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    image->SetColor(color);
    image->SetCornerRadius(shape.round ? std::min(size.x, size.y) * 0.5f : 6.0f);
    if (auto* label = marker.label.Get()) label->SetColor(labelColor);
}

}  // namespace app
