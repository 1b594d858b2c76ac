/*
 * Holds one creative's texts and pictures and records which scene objects present them. Each
 * public registration goes through Register, which keeps weak references to the object and its
 * graphics, and the first that succeeds hands the ad to the tracker. ElementOn and DrawnIn then
 * answer from those records which element an object stands for and whether the ad was drawn.
 * Objects are not kept alive by being registered.
 */
#include "platform/ads/desktop_native_ad.h"

#include <filesystem>

#include "platform/ads/native_ad_tracker.h"

namespace platform {

namespace {

std::shared_ptr<engine::Texture2D> Texture(const std::string& root, const std::string& path,
                                           DesktopNativeAd::TextureCache* cache) {
    // A creative without this picture gives a null texture, and nothing is cached for it.
    if (path.empty()) return nullptr;
    if (cache) {
        // The key is the path without the root, so one cache must serve a single root. With root
        // "assets", "ads/a.png" is loaded from "assets/ads/a.png" but stored as "ads/a.png".
        if (auto it = cache->find(path); it != cache->end()) return it->second;
    }
    auto texture =
        std::make_shared<engine::Texture2D>((std::filesystem::path(root) / path).string());
    if (cache) (*cache)[path] = texture;
    return texture;
}

}  // namespace

DesktopNativeAd::DesktopNativeAd(std::string id, const NativeCreative& creative,
                                 const std::string& language, const std::string& assetsRoot,
                                 std::weak_ptr<NativeAdTracker> tracker, TextureCache* textures)
    : id_(std::move(id)),
      texts_(creative.TextsFor(language)),
      icon_(Texture(assetsRoot, creative.icon, textures)),
      logo_(Texture(assetsRoot, creative.adChoicesLogo, textures)),
      image_(Texture(assetsRoot, creative.image, textures)),
      tracker_(std::move(tracker)) {
    // Replaces the text copied from the creative, so the call-to-action follows its own lookup for
    // the language.
    texts_.callToAction = creative.CallToActionFor(language);
}

std::vector<std::shared_ptr<engine::Texture2D>> DesktopNativeAd::GetImageTextures() const {
    if (!image_) return {};
    return {image_};
}

const std::string* DesktopNativeAd::ElementOn(const engine::SceneObject& object) const {
    for (const auto& r : registered_) {
        // An expired object locks to null and matches nothing. An object registered first as
        // "headline" and then as "body" is reported as "headline". The pointer refers into
        // registered_, so a later registration can invalidate it.
        if (r.object.lock().get() == &object) return &r.element;
    }
    return nullptr;
}

bool DesktopNativeAd::DrawnIn(std::int64_t frame) const {
    for (const auto& weak : graphics_) {
        auto g = weak.lock();
        // The cast holds because Register puts only graphics in this list. The frame must match
        // exactly: a graphic last shown in frame 119 does not count for frame 120.
        if (g && static_cast<const engine::Graphic&>(*g).LastShownFrame() == frame) return true;
    }
    return false;
}

bool DesktopNativeAd::Register(const char* element, engine::SceneObject& object) {
    if (!object.IsLive()) return false;
    registered_.push_back({element, object.weak_from_this()});
    // The graphics are collected once, so one added to the object later is not seen by DrawnIn.
    for (const auto* g : object.GetComponents<engine::Graphic>()) {
        graphics_.push_back(g->weak_from_this());
    }
    if (!tracked_) {
        // The ad must be owned by a shared_ptr here, or shared_from_this throws.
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
    for (auto* o : objects) {
        // Null entries and objects that are not live are skipped, not fatal: one live object, one
        // null and one that is not live give 1.
        if (o && Register("image", *o)) ++taken;
    }
    return taken;
}

}  // namespace platform
