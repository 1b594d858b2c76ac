#include "ads/admob/box_collider_size_fitter_to_transform_size.h"

#include "engine/physics.h"
#include "engine/ui/rect_transform.h"

namespace app {

void BoxColliderSizeFitterToTransformSize::OnCreate() {
    auto* box = Object().GetComponent<engine::BoxCollider>();
    auto* rt = Object().GetComponent<engine::RectTransform>();
    if (!box || !rt) return;
    rt->SyncHierarchy();
    const engine::Rect r = rt->GetRect();
    // The rectangle's own place too, so a pivot off the centre still covers it.
    box->FitRect(r.Min(), r.Max());
}

}  // namespace app
