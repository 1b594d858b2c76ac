#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "platform/ads/native_ad.h"
#include "platform/ads/native_ad_inventory.h"

namespace platform {

class NativeAdTracker;

// One native ad of the primary network's stand-in: a creative's texts in one language (the
// inventory's default call-to-action where the creative has none) and its pictures. Registered
// objects go to the tracker, which counts the ad's impression (once, when one of them is first
// drawn) and its clicks (taps on their hit areas).
class DesktopNativeAd : public NativeAd, public std::enable_shared_from_this<DesktopNativeAd> {
  public:
    // Pictures by asset path, shared by the ads that show them. Main thread.
    using TextureCache = std::map<std::string, std::shared_ptr<engine::Texture2D>>;

    // `assetsRoot` resolves the creative's picture paths; `tracker` may be empty (nothing is
    // counted then); `textures` may be null (each ad gets textures of its own then).
    DesktopNativeAd(std::string id, const NativeCreative& creative, const std::string& language,
                    const std::string& assetsRoot, std::weak_ptr<NativeAdTracker> tracker,
                    TextureCache* textures = nullptr);

    std::string GetHeadlineText() const override { return texts_.headline; }
    std::string GetCallToActionText() const override { return texts_.callToAction; }
    std::string GetAdvertiserText() const override { return texts_.advertiser; }
    std::string GetBodyText() const override { return texts_.body; }
    std::shared_ptr<engine::Texture2D> GetIconTexture() const override { return icon_; }
    std::shared_ptr<engine::Texture2D> GetAdChoicesLogoTexture() const override { return logo_; }
    std::vector<std::shared_ptr<engine::Texture2D>> GetImageTextures() const override;

    bool RegisterHeadlineTextObject(engine::SceneObject& object) override;
    bool RegisterCallToActionTextObject(engine::SceneObject& object) override;
    bool RegisterAdvertiserTextObject(engine::SceneObject& object) override;
    bool RegisterBodyTextObject(engine::SceneObject& object) override;
    bool RegisterIconImageObject(engine::SceneObject& object) override;
    bool RegisterAdChoicesLogoObject(engine::SceneObject& object) override;
    std::size_t RegisterImageObjects(const std::vector<engine::SceneObject*>& objects) override;

    struct Registered {
        std::string element;  // "headline", "callToAction", ..., "image"
        std::weak_ptr<engine::SceneObject> object;
    };
    const std::string& Id() const { return id_; }
    const std::vector<Registered>& RegisteredObjects() const { return registered_; }
    // The element registered on `object`, or nullptr.
    const std::string* ElementOn(const engine::SceneObject& object) const;

    // Whether layout collected one of the registered objects' graphics for drawing in `frame`.
    bool DrawnIn(std::int64_t frame) const;

    int Impressions() const { return impressions_; }
    int Clicks() const { return clicks_; }
    const std::string& LastClickedElement() const { return lastClicked_; }

  private:
    friend class NativeAdTracker;
    bool Register(const char* element, engine::SceneObject& object);

    std::string id_;
    NativeCreativeTexts texts_;
    std::shared_ptr<engine::Texture2D> icon_, logo_, image_;
    std::weak_ptr<NativeAdTracker> tracker_;
    std::vector<Registered> registered_;
    // The registered objects' graphics.
    std::vector<std::weak_ptr<const engine::Component>> graphics_;
    bool tracked_ = false;
    int impressions_ = 0;
    int clicks_ = 0;
    std::string lastClicked_;
};

}  // namespace platform
