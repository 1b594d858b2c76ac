#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/toast_notice.h"

namespace platform {

class Analytics;
class DesktopNativeAd;

// What the primary network's stand-in sees of its native ads on screen, on the main thread:
// an ad's impression when one of its registered objects is first drawn, and a click when a
// tap lands on the switched-on box collider of a registered object that is the topmost thing
// drawn there (covering layers also switch those colliders off). Both go to the log and to
// analytics; a click also says in the toast what became of it (a test ad opens nothing).
class NativeAdTracker : public std::enable_shared_from_this<NativeAdTracker> {
  public:
    // `analytics` may be null. Call Install to hook it into a frame loop.
    explicit NativeAdTracker(Analytics* analytics, ToastNotice notice = {})
        : analytics_(analytics), notice_(notice) {}

    // Watches the taps of every frame and, after layout, what was drawn. Stops with the tracker.
    static void Install(const std::shared_ptr<NativeAdTracker>& tracker, engine::Engine& engine);

    // Called by an ad on its first registration.
    void Track(std::shared_ptr<DesktopNativeAd> ad);

    // A tap at a screen point (pixels, top-left origin): a click when the topmost thing drawn
    // there is (or lies in) a registered object whose switched-on collider contains the point;
    // anything drawn over it, and a part scrolled out of its list's view, takes the tap.
    // Returns the clicked ad, or null.
    DesktopNativeAd* Tap(engine::UiSystem& ui, glm::vec2 screenPixels);
    // Impressions of the ads whose registered objects were drawn in `frame`.
    void CountImpressions(std::int64_t frame);

    std::size_t TrackedCount() const { return ads_.size(); }

  private:
    void ProcessInput();
    void Impression(DesktopNativeAd& ad);
    void Click(DesktopNativeAd& ad, const std::string& element);

    Analytics* analytics_;
    ToastNotice notice_;
    std::vector<std::shared_ptr<DesktopNativeAd>> ads_;
    std::vector<DesktopNativeAd*> unseen_;
    bool pressed_ = false;
    bool dragged_ = false;
    glm::vec2 pressAt_{0.0f};
};

}  // namespace platform
