#include "gameplay/top_down_view.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/animator.h"
#include "gameplay/light.h"
#include "gameplay/map_shape.h"

namespace app {

namespace {

constexpr double kFlashSeconds = 0.25;
constexpr float kFlashScale = 1.35f;
constexpr float kSunMargin = 70.0f;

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
    const double now = engine::Time::RealSinceStart();
    for (auto& marker : _markers) {
        if (auto shape = marker.shape.lock()) Place(marker, static_cast<MapShape&>(*shape), now);
    }
    if (auto* background = GetComponent<engine::Image>()) {
        const Light* sun = GetScene().FindFirst<Light>();
        background->SetColor(sun ? Mix(nightColor, dayColor, sun->Elevation()) : dayColor);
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
    for (MapShape* shape : shapes) {
        const bool known = std::any_of(_markers.begin(), _markers.end(), [&](const Marker& m) {
            return m.shape.lock().get() == shape;
        });
        if (!known) _markers.push_back(MakeMarker(*shape));
    }
}

TopDownView::Marker TopDownView::MakeMarker(MapShape& shape) {
    engine::Scene& scene = GetScene();
    engine::RectTransform& rect = engine::CreateUiObject(scene, shape.Object().Name(), &Object());
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.SetRaycastTarget(false);
    if (!shape.label.empty()) {
        engine::RectTransform& labelRect = engine::CreateUiObject(scene, "Label", &rect.Object());
        labelRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        labelRect.SetPivot({0.5f, 1.0f});
        labelRect.SetSizeDelta({320.0f, static_cast<float>(labelSize) * 1.4f});
        auto& text = labelRect.Object().AddComponent<engine::Text>();
        text.SetText(shape.label);
        text.SetFontSize(labelSize);
        text.SetHorizontalAlignment(engine::HAlign::Center);
        text.SetColor({0.08f, 0.08f, 0.10f, 1.0f});
        text.SetRaycastTarget(false);
    }
    Marker marker;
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
}

}  // namespace app
