#include "ads/banner_area_fitter.h"

#include <algorithm>
#include <cmath>

#include "engine/container.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace app {

void BannerAreaFitter::Describe(engine::TypeDescription<BannerAreaFitter>& d) {
    d.Field("margin", &BannerAreaFitter::_margin);
}

void BannerAreaFitter::Inject(engine::Container& container) {
    // Pages work without ads: no banner space bound means no banner.
    _bannerSpace = container.TryResolve<platform::BannerSpace>();
}

void BannerAreaFitter::OnFirstFrame() {
    if (auto* rect = Object().GetComponent<engine::RectTransform>()) {
        _baseBottom = rect->OffsetMin().y;
        _started = true;
    }
    OnFrame();
}

float BannerAreaFitter::RoomBelow() const {
    const auto* rect = Object().GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(Object());
    if (!rect || !canvas || canvas->ScaleFactor() <= 0.0f) return 0.0f;
    rect->SyncHierarchy();
    // World units of a root canvas's tree are screen pixels from the bottom left.
    const float bottomPixels = rect->GetWorldCorners()[0].y;
    return bottomPixels / canvas->ScaleFactor() - _applied;
}

std::optional<float> BannerAreaFitter::InsetToApply() const {
    if (!_started || !_bannerSpace) return std::nullopt;
    const float covered = _bannerSpace->CoveredBottom();
    const float inset = covered > 0.0f ? std::max(0.0f, covered + _margin - RoomBelow()) : 0.0f;
    // Float noise in the measure must not move the page every frame.
    if (std::abs(inset - _applied) <= 0.01f) return std::nullopt;
    return inset;
}

void BannerAreaFitter::OnFrame() {
    if (const auto inset = InsetToApply()) Apply(*inset);
}

bool BannerAreaFitter::IsIdle() const {
    // Asked after a frame's layout: what the next frame would find, without a change.
    return !InsetToApply();
}

void BannerAreaFitter::Apply(float inset) {
    auto* rect = Object().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto min = rect->OffsetMin();
    rect->SetOffsetMin({min.x, _baseBottom + inset});
    _applied = inset;
}

}  // namespace app
