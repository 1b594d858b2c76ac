/*
 * Builds the info page of the chosen add-on and runs its screenshot strip. Load reads the
 * process-wide current entry, creates one view per screenshot, lets each view size itself from its
 * image and then sets the parent's height from the number of views. Two further components work
 * independently of the loader: one computes side padding for a strip, the other pages content by
 * buttons and swipes. Both take their measurements on the first frame, not on creation.
 */
#include "catalogue/addon_info.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalogue_helpers.h"
#include "engine/errors.h"
#include "engine/ui/screen.h"
#include "engine/ui_tweens.h"

namespace app {

// ---- AddonInfoLoader ----

void AddonInfoLoader::Inject(engine::Container& container) {
    _localization = &container.Resolve<platform::Localization>();
}

void AddonInfoLoader::OnCreate() {
    catalogue_detail::ReportEscapes([this] { Load(); });
}

void AddonInfoLoader::Load() {
    // This local copy shares ownership, so the entry stays alive even if another one is chosen
    // while the page is being filled.
    const std::shared_ptr<const AddonData> addon = CurrentAddonContainer::CurrentAddon();
    if (!addon) throw engine::NullReferenceError(kNoCurrentAddon);

    _addonIcon.Checked().SetSprite(addon->Icon);
    SetLocalizedAddonName(addon->Key);
    SetLocalizedAddonDescription(addon->Key);

    engine::RectTransform& parent = _screenshotsParent.Checked();
    for (const auto& image : addon->Screenshots) {
        // Plain creation: a screenshot view needs nothing injected.
        engine::SceneObject& view =
            engine::Instantiate(GetScene(), _screenshotTemplate, &parent.Object());
        auto* screenshot = view.GetComponent<Screenshot>();
        if (!screenshot) {
            throw engine::NullReferenceError("The screenshot template " +
                                             _screenshotTemplate.Path() +
                                             " has no Screenshot on its root");
        }
        // Must come before Initialize, which replaces the authored height with SCREENSHOT_HEIGHT.
        // Once a nonzero height is stored, later views are not measured.
        if (_templateHeight == 0) {
            if (auto* rect = view.GetComponent<engine::RectTransform>()) {
                _templateHeight = rect->SizeDelta().y;
            }
        }
        screenshot->Initialize(image);
    }
    // Comes after the loop because it needs the _templateHeight that the first view supplies.
    SetScreenshotsContentHeight(*addon);
}

// The text key is the entry's key plus a suffix: "Castle" is looked up as "CastleName", and its
// description as "CastleDescription".
void AddonInfoLoader::SetLocalizedAddonName(const std::string& addonKey) {
    _nameText.Checked().SetText(
        Injected(_localization, "AddonInfoLoader").Get(kAddonDataTable, addonKey + Name));
}

void AddonInfoLoader::SetLocalizedAddonDescription(const std::string& addonKey) {
    _decriptionText.Checked().SetText(
        Injected(_localization, "AddonInfoLoader").Get(kAddonDataTable, addonKey + Description));
}

// Three views with a template height of 500 give 1500 + 50 = 1550, and a single view gives 500
// with no gap. The parent's width is left alone.
void AddonInfoLoader::SetScreenshotsContentHeight(const AddonData& currentAddon) {
    engine::RectTransform& parent = _screenshotsParent.Checked();
    const int n = static_cast<int>(currentAddon.Screenshots.size());
    // 25 units between consecutive views; no views means no strip at all, not -25.
    const float height =
        n == 0 ? 0.0f : _templateHeight * static_cast<float>(n) + static_cast<float>(25 * n - 25);
    parent.SetSizeDelta({parent.SizeDelta().x, height});
}

// ---- Screenshot ----

void Screenshot::Initialize(std::shared_ptr<engine::Sprite> screenshot) {
    if (!screenshot) throw engine::NullReferenceError("Screenshot: no image");
    // Read first, because the next line moves the pointer away.
    const float width = screenshot->rect.w;
    _screenshotImage.Checked().SetSprite(std::move(screenshot));
    SetScreenshotResolution(width);
}

void Screenshot::SetScreenshotResolution(float spriteWidth) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) throw engine::NullReferenceError("Screenshot needs a RectTransform on its object");
    // The height is fixed and the width follows the image up to a cap: 300 becomes about 540.8,
    // while 600 would become about 1081.6 and is cut to 977.01.
    rect->SetSizeDelta({std::min(spriteWidth * SCALE_FACTOR, SCREENSHOT_WIDTH), SCREENSHOT_HEIGHT});
}

// ---- ResponsiveScreenshotsLayoutPadding ----

void ResponsiveScreenshotsLayoutPadding::OnCreate() {
    _screenshotsViewZone =
        engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
}

void ResponsiveScreenshotsLayoutPadding::OnFirstFrame() {
    const float width = _screenshotsViewZone.Checked().RectSize().x;
    // Each side gets a quarter of the spare width, with the fraction cut off: a zone of 1177 and a
    // screenshot width of 977 give 50. A zone narrower than the screenshot gives a negative
    // padding.
    SetPadding(static_cast<int>((width - _screenshotWidth) * 0.25f));
}

void ResponsiveScreenshotsLayoutPadding::SetPadding(int padding) {
    engine::Padding p;
    p.left = padding;
    p.right = padding;
    _screenshotsLayoutGroup.Checked().SetPadding(p);
}

// ---- ScrollViewSwipeController ----

void ScrollViewSwipeController::OnCreate() {
    catalogue_detail::Wire(_nextButton, "ScrollViewSwipeController.nextButton", [this] { Next(); });
    catalogue_detail::Wire(_previousButton, "ScrollViewSwipeController.previousButton",
                           [this] { Previous(); });
    // Measured once, on creation: a width of 1080 gives 72, and a later change of screen size does
    // not alter it.
    _dragThreshould = static_cast<float>(engine::Screen::Current().Width() / 15);
}

void ScrollViewSwipeController::OnFirstFrame() {
    engine::RectTransform& content = _contentRect.Checked();
    // One page per child, counted once; children added after this frame do not raise the limit.
    _maxPage = static_cast<std::int32_t>(content.Object().ChildCount());
    _currentPage = 1;
    // The position found here is page 1, and each page change adds or subtracts _pageStep from it.
    _targetPosition = content.LocalPosition();
}

void ScrollViewSwipeController::Next() {
    // Also stops an empty content, where _maxPage is 0 and _currentPage is 1.
    if (_currentPage >= _maxPage) return;
    _currentPage += 1;
    // The step is added to the stored target, not to the content's present position, so a press
    // during a running move still aims at a whole page.
    _targetPosition += _pageStep;
    Move();
}

void ScrollViewSwipeController::Previous() {
    if (_currentPage <= 1) return;
    _currentPage -= 1;
    _targetPosition -= _pageStep;
    Move();
}

void ScrollViewSwipeController::Move() {
    engine::TweenOptions options;
    options.ease = _easeType;
    engine::TweenLocalPosition(_contentRect.Checked(), _targetPosition, _moveTime, options);
}

void ScrollViewSwipeController::OnEndDrag(const engine::PointerEvent& event) {
    // Only horizontal travel counts. With a threshold of 72, a drag from 500 to 400 gives -100 and
    // calls Next, the opposite drag calls Previous, and a travel of exactly 72 still counts as
    // short.
    const float d = event.position.x - event.pressPosition.x;
    if (std::fabs(d) > _dragThreshould) {
        if (event.position.x > event.pressPosition.x) {
            Previous();
        } else {
            Next();
        }
    } else {
        // The target has not changed, so this slides the content back to the current page.
        Move();
    }
}

}  // namespace app
