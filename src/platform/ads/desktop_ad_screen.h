#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/assets.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/template.h"
#include "platform/ads/ad_display.h"
#include "platform/ads/banner_space.h"

namespace platform {

// Draws the stand-ins' ads and the consent form from templates under templates/ads, on a
// canvas of its own above every page and the ads' touch-blocking overlay. Full-screen ads
// count their reward down on real time (scaled time stands still while they show). The back
// key (Escape) on a full-screen ad clicks its close button (the app-open ad's "Continue"),
// and nothing under the ad sees that press.
class DesktopAdScreen : public AdDisplay, public BannerSpace {
  public:
    // Banners, then full-screen ads, then the consent form, each on a canvas of its own.
    static constexpr int BannerOrder = 100;
    static constexpr int FullScreenOrder = 101;
    static constexpr int ConsentOrder = 102;
    // The strip's height in reference units: the standard 50-point banner on the 1080-wide
    // canvas (3 units a point).
    static constexpr float BannerHeight = 150.0f;

    DesktopAdScreen(engine::Engine& engine, engine::Container& container,
                    engine::TemplateLibrary& templates, engine::AssetLibrary& assets);
    ~DesktopAdScreen() override;

    void ShowFullScreen(const FullScreenAdView& view, std::function<void()> onReward,
                        std::function<void()> onClosed) override;
    void ShowBanner(const std::string& owner, const std::string& network,
                    const std::string& picture) override;
    void HideBanner(const std::string& owner) override;
    void ShowConsentForm(std::function<void(bool consented)> onChoice) override;

    float CoveredBottom() const override;

    // For scripts and tests: what is up now.
    bool FullScreenShowing() const { return fullScreen_.Get() != nullptr; }
    bool ConsentFormShowing() const { return consentForm_.Get() != nullptr; }
    bool BannerShowing() const;

  private:
    engine::SceneObject& Root(int order);
    engine::SceneObject& Create(const std::string& templatePath, int order);
    void Tick();
    void CloseOnBackKey();
    void CloseFullScreen();
    // A test banner has no advertiser's page: the tap is logged and the toast says so.
    void BannerTapped();
    void SetPicture(engine::SceneObject& root, const std::string& path, const std::string& picture);
    void SetText(engine::SceneObject& root, const std::string& path, const std::string& text);
    void SetShown(engine::SceneObject& root, const std::string& path, bool shown);
    void OnClick(engine::SceneObject& root, const std::string& path, std::function<void()> fn);

    engine::Engine& engine_;
    engine::Container& container_;
    engine::TemplateLibrary& templates_;
    engine::AssetLibrary& assets_;
    std::map<int, engine::Ref<engine::SceneObject>> roots_;

    engine::Ref<engine::SceneObject> fullScreen_;
    std::function<void()> onReward_;
    std::function<void()> onClosed_;
    double rewardLeft_ = 0;  // seconds; the countdown runs while above 0
    int shownSeconds_ = -1;

    engine::Ref<engine::SceneObject> banner_;
    std::map<std::string, bool> bannerOwners_;  // owner -> visible
    engine::Ref<engine::SceneObject> consentForm_;
    double timeScaleUnderForm_ = 1;
};

}  // namespace platform
