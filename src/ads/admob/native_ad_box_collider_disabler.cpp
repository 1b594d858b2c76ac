#include "ads/admob/native_ad_box_collider_disabler.h"

#include <algorithm>

#include "ads/admob/native_ad_controller.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace app {

namespace {

// The box covers the rectangle of `object`, keeping its depth.
void FitToRect(engine::BoxCollider& box, const engine::SceneObject& object) {
    if (auto* rt = object.GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rt->GetRect();
        box.FitRect(r.Min(), r.Max());
    }
}

// The same collider, also after its address has been reused by another.
auto SameAs(const engine::Collider& c) {
    std::weak_ptr<const engine::Component> key = c.weak_from_this();
    return [key](const std::weak_ptr<engine::Component>& w) {
        return !w.owner_before(key) && !key.owner_before(w);
    };
}

}  // namespace

void NativeAdBoxColliderDisabler::SetCountOfDisablers(std::int32_t count) {
    _countOfDisablers = count;
    if (auto* collider = DependentCollider.Get()) collider->SetEnabled(count == 0 && _inView);
}

void NativeAdBoxColliderDisabler::SetInView(bool inView) {
    if (inView == _inView) return;
    _inView = inView;
    // A list lays out only what it shows: the element's rectangle is final once it is drawn.
    if (inView) FitBoxes();
    // Switched off, the twin's overlaps end and their end reports take the count down.
    if (auto* box = Object().GetComponent<engine::BoxCollider>()) box->SetEnabled(inView);
    SetCountOfDisablers(_countOfDisablers);
}

bool NativeAdBoxColliderDisabler::IsCollidedWithDisabler(const engine::Collider& collider) const {
    const NativeAdController* controller = NativeAdController::Current();
    if (!controller) return false;
    const int layer = collider.Object().Layer();
    const std::uint32_t mask = controller->Network().NativeDisablerLayer();
    if (((mask >> (static_cast<unsigned>(layer) % 32u)) & 1u) == 0) return false;
    if (!collider.Object().GetComponent<engine::RectTransform>()) return false;
    const auto* element = DependentCollider.Get();
    if (!element) return false;
    const engine::Canvas* theirs = engine::Canvas::RootCanvasOf(collider.Object());
    const engine::Canvas* ours = engine::Canvas::RootCanvasOf(element->Object());
    if (!theirs || !ours) return false;
    return theirs->SortingOrder() >= ours->SortingOrder();
}

void NativeAdBoxColliderDisabler::OnCreate() {
    auto& object = Object();
    auto& box = object.GetComponent<engine::BoxCollider>()
                    ? *object.GetComponent<engine::BoxCollider>()
                    : object.AddComponent<engine::BoxCollider>();
    box.SetEnabled(false);  // until the view is first drawn
    auto& body = object.GetComponent<engine::RigidBody>()
                     ? *object.GetComponent<engine::RigidBody>()
                     : object.AddComponent<engine::RigidBody>();
    body.constraints = engine::FreezeAll;
    body.useGravity = false;
}

void NativeAdBoxColliderDisabler::FitBoxes() {
    auto* box = Object().GetComponent<engine::BoxCollider>();
    if (auto* element = DependentCollider.Get(); box && element) {
        FitToRect(*box, element->Object());
        // Templates author the element's collider without a size: it gets its rectangle too.
        FitToRect(*element, element->Object());
    }
}

void NativeAdBoxColliderDisabler::OnFirstFrame() {
    FitBoxes();
    // Covering boxes reported before this first frame still count.
    SetCountOfDisablers(static_cast<std::int32_t>(_covering.size()));
}

void NativeAdBoxColliderDisabler::OnCollisionBegin(engine::Collider& other) {
    if (!IsCollidedWithDisabler(other)) return;
    if (std::any_of(_covering.begin(), _covering.end(), SameAs(other))) return;
    _covering.push_back(other.weak_from_this());
    SetCountOfDisablers(_countOfDisablers + 1);
}

void NativeAdBoxColliderDisabler::OnCollisionEnd(engine::Collider& other) {
    auto it = std::find_if(_covering.begin(), _covering.end(), SameAs(other));
    if (it == _covering.end()) return;
    _covering.erase(it);
    SetCountOfDisablers(_countOfDisablers - 1);
}

}  // namespace app
