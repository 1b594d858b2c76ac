#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/scene.h"

namespace platform {

// A loaded native ad: the parts the app lays out in its own view, and the registration of the
// interface objects that show them, through which the network counts impressions and clicks.
// Read and register on the main thread. Texts are empty and textures null when the ad lacks
// them; the image list may be empty.
class NativeAd {
  public:
    virtual ~NativeAd() = default;

    virtual std::string GetHeadlineText() const = 0;
    virtual std::string GetCallToActionText() const = 0;
    virtual std::string GetAdvertiserText() const = 0;
    virtual std::string GetBodyText() const = 0;
    virtual std::shared_ptr<engine::Texture2D> GetIconTexture() const = 0;
    virtual std::shared_ptr<engine::Texture2D> GetAdChoicesLogoTexture() const = 0;
    virtual std::vector<std::shared_ptr<engine::Texture2D>> GetImageTextures() const = 0;

    // Each returns whether the object was taken; the object needs a box collider on it for
    // touches to reach the ad.
    virtual bool RegisterHeadlineTextObject(engine::SceneObject& object) = 0;
    virtual bool RegisterCallToActionTextObject(engine::SceneObject& object) = 0;
    virtual bool RegisterAdvertiserTextObject(engine::SceneObject& object) = 0;
    virtual bool RegisterBodyTextObject(engine::SceneObject& object) = 0;
    virtual bool RegisterIconImageObject(engine::SceneObject& object) = 0;
    virtual bool RegisterAdChoicesLogoObject(engine::SceneObject& object) = 0;
    virtual std::size_t RegisterImageObjects(const std::vector<engine::SceneObject*>& objects) = 0;
};

}  // namespace platform
