/*
 * Holds one native ad's texts and textures and remembers which scene objects show which element.
 * The public Register calls all go through Register, which records the object weakly and, on the
 * first live one, hands the ad to the tracker. ElementOn later tells which element an object was
 * registered for.
 */
#include "platform/desktop_native_ad.h"

#include <filesystem>

#include "platform/native_ad_tracker.h"

namespace platform {

namespace {

// An empty path gives no texture, instead of one that names the root folder itself.
std::shared_ptr<engine::Texture2D> Texture(const std::string& root, const std::string& path) {
    if (path.empty()) return nullptr;
    return std::make_shared<engine::Texture2D>((std::filesystem::path(root) / path).string());
}

}  // namespace

DesktopNativeAd::DesktopNativeAd(std::string id, const NativeCreative& creative,
                                 const std::string& language, const std::string& assetsRoot,
                                 std::weak_ptr<NativeAdTracker> tracker)
    : id_(std::move(id)),
      texts_(creative.TextsFor(language)),
      icon_(Texture(assetsRoot, creative.icon)),
      logo_(Texture(assetsRoot, creative.adChoicesLogo)),
      image_(Texture(assetsRoot, creative.image)),
      tracker_(std::move(tracker)) {}

std::vector<std::shared_ptr<engine::Texture2D>> DesktopNativeAd::GetImageTextures() const {
    if (!image_) return {};
    return {image_};
}

const std::string* DesktopNativeAd::ElementOn(const engine::SceneObject& object) const {
    // A destroyed object locks to null and matches nothing; for an object registered twice the
    // first entry wins.
    for (const auto& r : registered_) {
        if (r.object.lock().get() == &object) return &r.element;
    }
    return nullptr;
}

bool DesktopNativeAd::Register(const char* element, engine::SceneObject& object) {
    if (!object.IsLive()) return false;
    registered_.push_back({element, object.weak_from_this()});
    // Done once per ad, even if the tracker is already gone. shared_from_this needs the ad to be
    // owned by a shared_ptr by now.
    if (!tracked_) {
        if (auto tracker = tracker_.lock()) tracker->Track(shared_from_this());
        tracked_ = true;
    }
    return true;
}

bool DesktopNativeAd::RegisterHeadlineTextObject(engine::SceneObject& object) {
    return Register("headline", object);
}
bool DesktopNativeAd::RegisterCallToActionTextObject(engine::SceneObject& object) {
    return Register("callToAction", object);
}
bool DesktopNativeAd::RegisterAdvertiserTextObject(engine::SceneObject& object) {
    return Register("advertiser", object);
}
bool DesktopNativeAd::RegisterBodyTextObject(engine::SceneObject& object) {
    return Register("body", object);
}
bool DesktopNativeAd::RegisterIconImageObject(engine::SceneObject& object) {
    return Register("icon", object);
}
bool DesktopNativeAd::RegisterAdChoicesLogoObject(engine::SceneObject& object) {
    return Register("adChoicesLogo", object);
}
std::size_t DesktopNativeAd::RegisterImageObjects(
    const std::vector<engine::SceneObject*>& objects) {
    std::size_t taken = 0;
    // Null and dead objects are skipped and not counted: {live, null, live} gives 2.
    for (auto* o : objects) {
        if (o && Register("image", *o)) ++taken;
    }
    return taken;
}

}  // namespace platform
