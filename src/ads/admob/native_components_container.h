#pragma once

#include <array>
#include <memory>
#include <vector>

#include "ads/admob/native_ad_box_collider_disabler.h"
#include "ads/admob/native_ad_loading_option.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_fwd.h"
#include "platform/ads/native_ad.h"

namespace app {

// The root of a native ad view: waits in its loading state from its first frame until the
// native unit fills it once, then shows the ad's parts and registers each element with the
// ad. Every element carries its box collider and gets a click-area guard on creation.
class NativeComponentsContainer : public engine::Component, public engine::ShownListener {
  public:
    void OnCreate() override;
    void OnFirstFrame() override;
    // Switches the guards' boxes on while the view is drawn and off while it is not; the
    // guards are made the first time it is drawn. Told by the layout, so a view whose being
    // drawn does not change costs nothing per frame.
    void OnShownChanged(bool shown) override;
    void OnDestroy() override;

    // Shows or ends the loading state according to the loading option; an unknown option is
    // an ArgumentError naming it.
    void SetLoadingState(bool isLoading);
    // Ends the loading state and fills every element. Called by the native unit only. An
    // element the template lacks is skipped (its absence was logged on creation).
    void SetFill(platform::NativeAd& nativeAd);
    void SetRequiredFields(platform::NativeAd& nativeAd);
    void SetRecommendedFields(platform::NativeAd& nativeAd);
    void SetAdChoicesLogo(platform::NativeAd& nativeAd);
    void SetHeadlineText(platform::NativeAd& nativeAd);
    void SetIcon(platform::NativeAd& nativeAd);
    void SetCallToActionText(platform::NativeAd& nativeAd);
    void SetImage(platform::NativeAd& nativeAd);
    void SetAdvertiserText(platform::NativeAd& nativeAd);
    void SetBodyText(platform::NativeAd& nativeAd);
    // Logs each missing required element, by its field's name.
    void CheckForEmptyFields();

    // The twin of `element`: an object beside it with the same rectangle, made with the view;
    // it gets the element's guard (see NativeAdBoxColliderDisabler) at the view's first
    // showing.
    static engine::SceneObject& CreateTwin(engine::SceneObject& element);

    // The guards, one per element present in the order of GuardedElements, on the twins;
    // none until the view is first drawn.
    const std::vector<engine::Ref<NativeAdBoxColliderDisabler>>& Disablers() const {
        return _disablers;
    }
    bool IsFilled() const { return _isFilled; }
    NativeAdLoadingOption LoadingOption() const { return _loadingOption; }
    void SetLoadingOption(NativeAdLoadingOption option) { _loadingOption = option; }

    // Seconds a collapsed view in view takes to grow to its height.
    static constexpr double kOpenSeconds = 0.3;
    // Collapse: the height the view opens to (its authored one).
    float OpenHeight() const { return _openHeight; }

    static void Describe(engine::TypeDescription<NativeComponentsContainer>& d);

  private:
    // Where a collapsed view opens, seen from its scroll view.
    enum class Place { AboveTheShownRows, InView, BelowTheShownRows };
    void SetCollapsed(bool collapsed);
    Place WhereItOpens() const;
    void SetInView(bool inView);
    void CreateDisablers();

    // The elements that get guards, in the order they get them; null where unset.
    std::array<engine::SceneObject*, 7> GuardedElements() const;

    std::vector<engine::Ref<engine::SceneObject>> _twins;
    std::vector<engine::Ref<NativeAdBoxColliderDisabler>> _disablers;
    NativeAdLoadingOption _loadingOption = NativeAdLoadingOption::SetActive;
    // Required.
    engine::Ref<engine::Image> _adChoicesLogo;
    engine::Ref<engine::Text> _headlineText;  // 25 characters before the text may be cut
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _callToActionText;  // 15
    // Recommended, may be absent.
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Text> _bodyText;        // 90
    engine::Ref<engine::Text> _advertiserText;  // 25
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    bool _isFilled = false;
    // The view's own graphic tells whether it is drawn; without one it counts as in view.
    engine::Ref<engine::Graphic> _ownGraphic;
    bool _inView = false;
    bool _disablersMade = false;
    float _openHeight = 0;
};

}  // namespace app
