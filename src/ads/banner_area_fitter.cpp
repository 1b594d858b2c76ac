#include "ads/banner_area_fitter.h"

#include <algorithm>

#include "engine/container.h"
#include "engine/ui/rect_transform.h"

namespace app {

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

void BannerAreaFitter::OnFrame() {
    if (!_started || !_bannerSpace) return;
    const float covered = _bannerSpace->CoveredBottom();
    // Authored room below the rectangle counts against the banner's height.
    const float inset = std::max(0.0f, covered - _baseBottom);
    if (inset != _applied) Apply(inset);
}

void BannerAreaFitter::Apply(float inset) {
    auto* rect = Object().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto min = rect->OffsetMin();
    rect->SetOffsetMin({min.x, _baseBottom + inset});
    _applied = inset;
}

}  // namespace app
