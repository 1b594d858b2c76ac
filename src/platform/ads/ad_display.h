#pragma once

#include <functional>
#include <string>

namespace platform {

// The toast (table "Toasts") after a tap on a test ad: there is no advertiser's page to open.
inline constexpr const char* kTestAdClickedToast = "TestAdClicked";

// What a stand-in full-screen ad shows.
struct FullScreenAdView {
    enum class Kind { Interstitial, Rewarded, AppOpen };
    Kind kind = Kind::Interstitial;
    std::string network;  // the network's name, on the label
    std::string picture;  // asset path
    int rewardSeconds = 5;
};

// Where the desktop stand-ins draw their ads and the consent form: above every page and the
// touch-blocking overlay. Main thread only.
class AdDisplay {
  public:
    virtual ~AdDisplay() = default;

    // `onReward` (rewarded ads) when the countdown ends; `onClosed` when the user closes it.
    virtual void ShowFullScreen(const FullScreenAdView& view, std::function<void()> onReward,
                                std::function<void()> onClosed) = 0;
    // One strip per owner (a banner view, or a network's banner); showing one hides no other.
    virtual void ShowBanner(const std::string& owner, const std::string& network,
                            const std::string& picture) = 0;
    virtual void HideBanner(const std::string& owner) = 0;
    // `onChoice(true)` for consent, false for refusal.
    virtual void ShowConsentForm(std::function<void(bool consented)> onChoice) = 0;
};

}  // namespace platform
