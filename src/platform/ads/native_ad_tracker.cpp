#include "platform/ads/native_ad_tracker.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "platform/ads/ad_display.h"
#include "platform/ads/desktop_native_ad.h"
#include "platform/analytics.h"

namespace platform {

void NativeAdTracker::Install(const std::shared_ptr<NativeAdTracker>& tracker,
                              engine::Engine& engine) {
    std::weak_ptr<NativeAdTracker> weak = tracker;
    // After the interface's own input pass, which is added when the interface is made.
    engine.AddSystem(engine::Phase::Input, [weak] {
        if (auto t = weak.lock()) t->ProcessInput();
    });
    // Layout has marked what it collected for drawing this frame.
    engine.AddSystem(engine::Phase::Render, [weak, &engine] {
        if (auto t = weak.lock()) t->CountImpressions(engine.FrameCount());
    });
}

void NativeAdTracker::Track(std::shared_ptr<DesktopNativeAd> ad) {
    // Ads whose views are all gone can no longer be seen or tapped.
    auto gone = [](const DesktopNativeAd* a) {
        return std::none_of(a->RegisteredObjects().begin(), a->RegisteredObjects().end(),
                            [](const auto& r) { return !r.object.expired(); });
    };
    std::erase_if(unseen_, gone);
    std::erase_if(ads_, [&](const auto& a) { return gone(a.get()); });
    unseen_.push_back(ad.get());
    ads_.push_back(std::move(ad));
}

void NativeAdTracker::ProcessInput() {
    auto* ui = engine::UiSystem::TryCurrent();
    if (!ui || ads_.empty()) return;
    for (const auto& e : ui->GetInput().FramePointerEvents()) {
        switch (e.action) {
            case engine::PointerAction::Down:
                pressed_ = true;
                dragged_ = false;
                pressAt_ = e.position;
                break;
            case engine::PointerAction::Move:
                if (pressed_ && glm::distance(e.position, pressAt_) > ui->DragThreshold()) {
                    dragged_ = true;
                }
                break;
            case engine::PointerAction::Up:
                if (pressed_ && !dragged_ &&
                    glm::distance(e.position, pressAt_) <= ui->DragThreshold()) {
                    Tap(*ui, e.position);
                }
                pressed_ = false;
                break;
            case engine::PointerAction::Leave:
                break;
        }
    }
}

DesktopNativeAd* NativeAdTracker::Tap(engine::UiSystem& ui, glm::vec2 p) {
    auto* world = engine::PhysicsWorld::For(engine::Engine::Current().GetScene());
    if (!world || ads_.empty()) return nullptr;
    // Only what is on top takes the tap: an ad, a pop-up or the touch blocker drawn over an
    // element hides it even where the element's own hit area is still on.
    const auto drawn = ui.RaycastAll(p);
    if (drawn.empty()) return nullptr;
    // Interface boxes live in screen pixels with the origin at the bottom left.
    const auto on = world->OverlapPoint({p.x, ui.GetScreen().Size().y - p.y, 0.0f});
    for (const engine::SceneObject* o = drawn.front(); o; o = o->Parent()) {
        for (const auto& ad : ads_) {
            const std::string* element = ad->ElementOn(*o);
            if (!element) continue;
            const auto* box = o->GetComponent<engine::BoxCollider>();
            if (!box || std::find(on.begin(), on.end(), box) == on.end()) return nullptr;
            Click(*ad, *element);
            return ad.get();
        }
    }
    return nullptr;
}

void NativeAdTracker::CountImpressions(std::int64_t frame) {
    // Only ads not yet seen are looked at, so a long list of seen ads costs nothing here.
    std::erase_if(unseen_, [&](DesktopNativeAd* ad) {
        if (!ad->DrawnIn(frame)) return false;
        Impression(*ad);
        return true;
    });
}

void NativeAdTracker::Impression(DesktopNativeAd& ad) {
    ++ad.impressions_;
    engine::Log::Info("Native ad impression: " + ad.Id());
    if (analytics_) analytics_->LogEvent("Native ad impression", {{"Ad", ad.Id()}});
}

void NativeAdTracker::Click(DesktopNativeAd& ad, const std::string& element) {
    ++ad.clicks_;
    ad.lastClicked_ = element;
    engine::Log::Info("Native ad click: " + ad.Id() + " on " + element);
    if (analytics_) {
        analytics_->LogEvent("Native ad click", {{"Ad", ad.Id()}, {"Element", element}});
    }
    notice_.Show(kTestAdClickedToast);
}

}  // namespace platform
