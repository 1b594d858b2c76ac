/*
 * Shows banners, full-screen ads and the consent form as template instances, each kind under its
 * own canvas root. Two engine systems drive a full-screen ad: one counts the reward down, the
 * other turns the back key into a button click. All closing goes through CloseFullScreen, which
 * clears the state before it reports. Callbacks are moved out of their fields before they are
 * called, so each runs at most once and may safely ask for the next ad.
 */
#include "platform/ads/desktop_ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/errors.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "platform/toast_notice.h"

namespace platform {

DesktopAdScreen::DesktopAdScreen(engine::Engine& engine, engine::Container& container,
                                 engine::TemplateLibrary& templates, engine::AssetLibrary& assets)
    : engine_(engine), container_(container), templates_(templates), assets_(assets) {
    engine_.AddSystem(engine::Phase::Tweens, [this] { Tick(); });
    // After the interface's input pass, before any page reads the key.
    engine_.AddSystem(engine::Phase::Input, [this] { CloseOnBackKey(); });
}

DesktopAdScreen::~DesktopAdScreen() = default;

// The order serves both as map key and as sorting order, so a higher number is drawn on top. A
// root is made on first use, and again whenever the stored reference no longer resolves.
engine::SceneObject& DesktopAdScreen::Root(int order) {
    if (auto* root = roots_[order].Get()) return *root;
    const char* name = order == BannerOrder    ? "AdBanners"
                       : order == ConsentOrder ? "ConsentScreen"
                                               : "AdScreen";
    auto& root = engine_.GetScene().CreateObject(name);
    root.AddComponent<engine::Canvas>().SetSortingOrder(order);
    roots_[order] = engine::Ref<engine::SceneObject>(&root);
    return root;
}

engine::SceneObject& DesktopAdScreen::Create(const std::string& templatePath, int order) {
    return container_.Instantiate(templates_.Get(templatePath), &Root(order));
}

// Any missing piece, be it node, image or path, leaves the template's own look in place.
void DesktopAdScreen::SetPicture(engine::SceneObject& root, const std::string& path,
                                 const std::string& picture) {
    auto* object = root.Find(path);
    auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    if (!image || picture.empty()) return;
    try {
        image->SetSprite(assets_.LoadSprite(picture));
    } catch (const std::exception& e) {
        // A missing creative leaves the placeholder colour; the ad still works.
        engine::Log::Error("test ad picture " + picture + ": " + e.what());
    }
}

void DesktopAdScreen::SetText(engine::SceneObject& root, const std::string& path,
                              const std::string& text) {
    auto* object = root.Find(path);
    if (auto* t = object ? object->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

void DesktopAdScreen::SetShown(engine::SceneObject& root, const std::string& path, bool shown) {
    if (auto* object = root.Find(path)) object->SetActive(shown);
}

// Unlike the text and picture helpers, a missing button throws, because an ad or form without its
// button could not be closed.
void DesktopAdScreen::OnClick(engine::SceneObject& root, const std::string& path,
                              std::function<void()> fn) {
    auto* object = root.Find(path);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) throw engine::NullReferenceError(root.Name() + " has no button " + path);
    button->AddListener(std::move(fn));
}

void DesktopAdScreen::ShowFullScreen(const FullScreenAdView& view, std::function<void()> onReward,
                                     std::function<void()> onClosed) {
    if (fullScreen_.Get()) {
        // One at a time, as on a phone: the newer one is closed unseen.
        engine::Log::Error("a test ad was asked for while another one shows");
        // The refused ad reports closed at once and never a reward, so its caller is not left
        // waiting. The ad on screen keeps its own callbacks.
        if (onClosed) onClosed();
        return;
    }
    auto& ad = Create("ads/full_screen_ad.json", FullScreenOrder);
    fullScreen_ = engine::Ref<engine::SceneObject>(&ad);
    onReward_ = std::move(onReward);
    onClosed_ = std::move(onClosed);
    const bool rewarded = view.kind == FullScreenAdView::Kind::Rewarded;
    const bool appOpen = view.kind == FullScreenAdView::Kind::AppOpen;
    // At least one second, because Tick ignores a countdown that is not above 0 and a rewarded ad
    // given 0 seconds would never grant its reward.
    rewardLeft_ = rewarded ? std::max(1, view.rewardSeconds) : 0;
    // No real count equals -1, so the first Tick is sure to write the label.
    shownSeconds_ = -1;
    SetText(ad, "Panel/Network", view.network);
    SetPicture(ad, "Panel/Picture", view.picture);
    SetShown(ad, "Panel/Reward", rewarded);
    SetShown(ad, "Panel/Continue", appOpen);
    SetShown(ad, "Panel/Close", !appOpen);
    auto close = [this] { CloseFullScreen(); };
    OnClick(ad, "Panel/Close", close);
    OnClick(ad, "Panel/Continue", close);
    // Fills in the count right away instead of leaving the template's text up until the next
    // frame.
    Tick();
}

// Closing before the countdown ends drops the reward callback uncalled. The closed callback comes
// last, when fullScreen_ is already empty, so ShowFullScreen called from inside it is not refused.
void DesktopAdScreen::CloseFullScreen() {
    if (auto* ad = fullScreen_.Get()) engine_.GetScene().Destroy(*ad);
    fullScreen_ = {};
    rewardLeft_ = 0;
    onReward_ = nullptr;
    if (auto closed = std::exchange(onClosed_, nullptr)) closed();
}

void DesktopAdScreen::CloseOnBackKey() {
    auto* ad = fullScreen_.Get();
    auto* input = engine::Input::TryCurrent();
    if (!ad || !input || !input->GetKeyDown(engine::Key::Escape)) return;
    // Only one of the two is active for a given kind of ad, and clicking it takes the same path as
    // a tap. If neither is active, the key press is left unconsumed.
    for (const char* path : {"Panel/Close", "Panel/Continue"}) {
        auto* object = ad->Find(path);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        if (!button || !object->ActiveInHierarchy()) continue;
        input->ConsumeKeyDown(engine::Key::Escape);
        button->Click();
        return;
    }
}

void DesktopAdScreen::Tick() {
    auto* ad = fullScreen_.Get();
    if (!ad || rewardLeft_ <= 0) return;
    rewardLeft_ -= engine_.UnscaledDeltaTime();
    // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1; 0 appears only once the time has
    // really run out.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, rewardLeft_)));
    // This cannot skip the grant: the count was at least 1 or still -1 before, so reaching 0 is
    // always a change.
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    SetText(*ad, "Panel/Reward/Count/Label", std::to_string(seconds));
    if (rewardLeft_ > 0) return;
    SetShown(*ad, "Panel/Reward/Pending", false);
    SetShown(*ad, "Panel/Reward/Granted", true);
    SetShown(*ad, "Panel/Reward/Count", false);
    if (auto reward = std::exchange(onReward_, nullptr)) reward();
}

// All owners share one strip, which shows the network of whoever called last. The tap listener is
// added only on creation, so repeated calls do not stack up clicks.
void DesktopAdScreen::ShowBanner(const std::string& owner, const std::string& network,
                                 const std::string& picture) {
    auto* strip = banner_.Get();
    if (!strip) {
        strip = &Create("ads/banner.json", BannerOrder);
        banner_ = engine::Ref<engine::SceneObject>(strip);
        if (auto* button = strip->GetComponent<engine::Button>()) {
            button->AddListener([this] { BannerTapped(); });
        }
    }
    bannerOwners_[owner] = true;
    SetText(*strip, "Network", network);
    SetPicture(*strip, "Picture", picture);
    strip->SetActive(true);
}

void DesktopAdScreen::BannerTapped() {
    engine::Log::Info("Banner ad click");
    ToastNotice(container_).Show(kTestAdClickedToast);
}

void DesktopAdScreen::HideBanner(const std::string& owner) {
    bannerOwners_[owner] = false;
    // The strip stays up while another owner still wants it, with whatever content was set last.
    if (auto* strip = banner_.Get()) strip->SetActive(BannerShowing());
}

bool DesktopAdScreen::BannerShowing() const {
    return std::any_of(bannerOwners_.begin(), bannerOwners_.end(),
                       [](const auto& entry) { return entry.second; });
}

float DesktopAdScreen::CoveredBottom() const {
    return banner_.Get() && BannerShowing() ? BannerHeight : 0.0f;
}

void DesktopAdScreen::ShowConsentForm(std::function<void(bool consented)> onChoice) {
    // Time scale and key block are taken over only when no form is up. Saving them again for a
    // replacement form would store the 0 set here, and the game would stay frozen after the
    // choice.
    if (auto* old = consentForm_.Get()) {
        engine_.GetScene().Destroy(*old);
    } else {
        // The phone's form is a system dialog over a paused app: game time stands still and
        // keys reach nobody until the user chooses.
        timeScaleUnderForm_ = engine_.TimeScale();
        engine_.SetTimeScale(0);
        if (auto* input = engine::Input::TryCurrent()) input->SetKeysBlocked(true);
    }
    auto& form = Create("ads/consent_form.json", ConsentOrder);
    consentForm_ = engine::Ref<engine::SceneObject>(&form);
    // Both buttons get a copy of this lambda but share one callback through the pointer, so only
    // the first choice is reported. Time and keys are restored before the callback runs.
    auto choose = [this, onChoice = std::make_shared<std::function<void(bool)>>(
                             std::move(onChoice))](bool consented) {
        if (auto* f = consentForm_.Get()) {
            engine_.GetScene().Destroy(*f);
            engine_.SetTimeScale(timeScaleUnderForm_);
            if (auto* input = engine::Input::TryCurrent()) input->SetKeysBlocked(false);
        }
        consentForm_ = {};
        if (auto fn = std::exchange(*onChoice, nullptr)) fn(consented);
    };
    OnClick(form, "Panel/Consent", [choose] { choose(true); });
    OnClick(form, "Panel/DoNotConsent", [choose] { choose(false); });
}

}  // namespace platform
