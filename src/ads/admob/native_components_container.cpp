/*
 * Shows one native ad in a template's elements and keeps the view in a loading state until an ad
 * arrives. OnCreate prepares a twin object beside each ad element, OnFirstFrame enters the loading
 * state and joins the controller's waiting views, and SetFill ends that state before writing the
 * ad's content into the elements and registering them with the ad. Separately, visibility reports
 * go through SetInView, which creates the click guards on the twins at the first showing and
 * switches them afterwards. The order of GuardedElements is what pairs twins with elements.
 */
#include "ads/admob/native_components_container.h"

#include <memory>
#include <string>

#include "ads/admob/native_ad_controller.h"
#include "common/texture2d_converter_to_sprite.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace app {

namespace {

template <class T>
engine::SceneObject* ObjectOf(const engine::Ref<T>& ref) {
    T* c = ref.Get();
    return c ? &c->Object() : nullptr;
}

void SwitchOff(engine::SceneObject* object) {
    if (object) object->SetActive(false);
}

// An image element of the ad: the ad's texture as its sprite, then the element registered
// with the ad; without a texture the element is switched off. Nothing is asked of the ad when
// the template lacks the element.
template <class GetTexture, class RegisterElement>
void ShowAdTexture(const engine::Ref<engine::Image>& element, GetTexture getTexture,
                   RegisterElement registerElement) {
    engine::Image* image = element.Get();
    if (!image) return;
    std::shared_ptr<engine::Texture2D> texture = getTexture();
    if (!texture) return SwitchOff(&image->Object());
    image->SetSprite(Texture2DConverterToSprite::Convert(std::move(texture)));
    registerElement(image->Object());
}

}  // namespace

void NativeComponentsContainer::Describe(engine::TypeDescription<NativeComponentsContainer>& d) {
    d.Field("loadingOption", &NativeComponentsContainer::_loadingOption);
    d.Field("adChoicesLogo", &NativeComponentsContainer::_adChoicesLogo);
    d.Field("headlineText", &NativeComponentsContainer::_headlineText);
    d.Field("icon", &NativeComponentsContainer::_icon);
    d.Field("callToActionText", &NativeComponentsContainer::_callToActionText);
    d.Field("image", &NativeComponentsContainer::_image);
    d.Field("bodyText", &NativeComponentsContainer::_bodyText);
    d.Field("advertiserText", &NativeComponentsContainer::_advertiserText);
}

void NativeComponentsContainer::OnCreate() {
    _canvasGroup = Object().GetComponent<engine::CanvasGroup>();
    // Read before OnFirstFrame can collapse the view: from then on the size delta may be zero, and
    // this is the record of the height to open to.
    if (auto* rect = Object().GetComponent<engine::RectTransform>()) {
        _openHeight = rect->SizeDelta().y;
    }
    _ownGraphic = Object().GetComponent<engine::Graphic>();
    if (auto* own = _ownGraphic.Get()) own->SetShownListener(this);
    for (engine::SceneObject* element : GuardedElements()) {
        if (!element) continue;
        // Absent elements get no twin, so _twins is packed: with a logo and a body but no
        // advertiser text, slot 0 is the logo's twin and slot 1 the body's. CreateDisablers skips
        // the same way to find them again.
        _twins.emplace_back(CreateTwin(*element));
        // Out of view until first drawn: a long list starts without any of its ads' boxes.
        if (auto* box = element->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    }
    CheckForEmptyFields();
}

void NativeComponentsContainer::CreateDisablers() {
    _disablersMade = true;
    std::size_t twin = 0;
    for (engine::SceneObject* element : GuardedElements()) {
        if (!element) continue;
        // The index moves on for each present element, even when its twin is gone, so later pairs
        // stay aligned. This relies on the same elements being present as in OnCreate.
        engine::SceneObject* object = twin < _twins.size() ? _twins[twin++].Get() : nullptr;
        if (!object) continue;
        auto& disabler = object->AddComponent<NativeAdBoxColliderDisabler>();
        disabler.DependentCollider = element->GetComponent<engine::BoxCollider>();
        _disablers.emplace_back(disabler);
    }
}

std::array<engine::SceneObject*, 7> NativeComponentsContainer::GuardedElements() const {
    return {ObjectOf(_adChoicesLogo), ObjectOf(_advertiserText),   ObjectOf(_bodyText),
            ObjectOf(_headlineText),  ObjectOf(_callToActionText), ObjectOf(_icon),
            ObjectOf(_image)};
}

// Reports and goes on: the view still waits for an ad, and the setters skip an element that is
// missing. The image, body and advertiser elements are not checked, so a template may do without
// them.
void NativeComponentsContainer::CheckForEmptyFields() {
    const std::pair<bool, const char*> required[] = {
        {_adChoicesLogo.Get() != nullptr, "_adChoicesLogo"},
        {_headlineText.Get() != nullptr, "_headlineText"},
        {_icon.Get() != nullptr, "_icon"},
        {_callToActionText.Get() != nullptr, "_callToActionText"},
    };
    for (const auto& [present, name] : required) {
        if (!present) engine::Log::Exception(engine::NullReferenceError(name));
    }
}

void NativeComponentsContainer::OnFirstFrame() {
    // Shown reports come through the view's own graphic; without one none would arrive, so the
    // view counts as in view from here on.
    if (!_ownGraphic.Get()) SetInView(true);
    // Must precede AddFreeContainer, which may pair the view with an ad already loaded; the other
    // way round, a filled view would be put back into its loading state.
    SetLoadingState(true);
    // Without a network side the view keeps waiting, as it does after a no fill.
    if (auto* controller = NativeAdController::Current()) controller->AddFreeContainer(*this);
}

void NativeComponentsContainer::OnShownChanged(bool shown) {
    SetInView(shown);
}

void NativeComponentsContainer::SetInView(bool inView) {
    if (inView == _inView) return;
    _inView = inView;
    // A view never drawn needs no guard: the twins come with its first showing, when its
    // elements also have their final rectangles.
    if (inView && !_disablersMade) CreateDisablers();
    // Guards made just above start out of view, so this same pass also gives them their first
    // showing.
    for (const auto& d : _disablers) {
        if (auto* guard = d.Get()) guard->SetInView(inView);
    }
}

void NativeComponentsContainer::OnDestroy() {
    // The listener is taken off only if it is still this view, so one set later by another owner
    // stays.
    if (auto* own = _ownGraphic.Get(); own && own->GetShownListener() == this) {
        own->SetShownListener(nullptr);
    }
    if (auto* controller = NativeAdController::Current()) controller->RemoveFreeContainer(*this);
}

void NativeComponentsContainer::SetLoadingState(bool isLoading) {
    switch (_loadingOption) {
        case NativeAdLoadingOption::SetVisibility:
            // Without a canvas group this option changes nothing, and the view stays visible while
            // it waits.
            if (auto* group = _canvasGroup.Get()) group->SetAlpha(isLoading ? 0.0f : 1.0f);
            return;
        case NativeAdLoadingOption::SetActive:
            Object().SetActive(!isLoading);
            return;
        case NativeAdLoadingOption::Collapse:
            SetCollapsed(isLoading);
            return;
    }
    // Each named option returns above, so only a number outside the enum gets here; a new option
    // needs a case of its own.
    throw engine::ArgumentError(std::to_string(static_cast<std::int32_t>(_loadingOption)));
}

void NativeComponentsContainer::SetCollapsed(bool collapsed) {
    auto* rect = Object().GetComponent<engine::RectTransform>();
    if (!rect) return;
    if (auto* group = _canvasGroup.Get()) {
        group->SetAlpha(collapsed ? 0.0f : 1.0f);
        // Its parts reach outside a rectangle of no height: they must not take taps meant
        // for the rows.
        group->SetBlocksRaycasts(!collapsed);
    }
    auto* element = Object().GetComponent<engine::LayoutElement>();
    if (!element) element = &Object().AddComponent<engine::LayoutElement>();
    const auto height = [rect](float h) { rect->SetSizeDelta({rect->SizeDelta().x, h}); };
    if (collapsed) {
        element->SetIgnoreLayout(true);
        height(0.0f);
        // Stowed as well: a long list then walks only the places among its shown rows and a
        // waiting view costs nothing per frame. It stays active: whether the list uses the
        // place at all is the list's to say (a filter switches unused places off).
        element->SetStowed(true);
        return;
    }
    // Measured while the view is still out of the layout and has no height, so the answer fits the
    // rows as the user sees them now.
    const Place place = WhereItOpens();
    element->SetStowed(false);
    element->SetIgnoreLayout(false);
    auto* scroll = Object().GetComponentInParent<engine::ScrollRect>();
    switch (place) {
        case Place::AboveTheShownRows: {
            height(_openHeight);
            const auto* line = Object().Parent()
                                   ? Object().Parent()->GetComponent<engine::VerticalLayoutGroup>()
                                   : nullptr;
            const float spacing = line ? line->Spacing() : 0.0f;
            // With an open height of 200 and a spacing of 10 the content moves by 210: the view
            // itself plus the one extra gap it brings, so that the shown rows keep their place on
            // screen.
            if (scroll) scroll->ShiftContent({0.0f, _openHeight + spacing});
            return;
        }
        case Place::InView: {
            height(0.0f);
            engine::TweenFloat(
                *this, [rect] { return rect->SizeDelta().y; }, height, _openHeight, kOpenSeconds);
            return;
        }
        case Place::BelowTheShownRows:
            height(_openHeight);
            return;
    }
}

NativeComponentsContainer::Place NativeComponentsContainer::WhereItOpens() const {
    const engine::SceneObject* parent = Object().Parent();
    const auto* scroll = Object().GetComponentInParent<engine::ScrollRect>();
    const engine::RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    const auto* content = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    // Without a viewport or a parent rectangle there is nothing to compare with; this answer opens
    // the view at full height, with no shift or animation.
    if (!viewport || !content) return Place::BelowTheShownRows;
    // Screen pixels, from the top: the view's top edge once it takes its place, just below
    // the last row before it that takes part in the layout.
    float top = content->ScreenRect().y;
    for (const auto& sibling : parent->Children()) {
        // Children are walked in order up to this view, so after the loop top holds the bottom
        // edge of the nearest earlier row that counts, or the content's top if there is none.
        if (sibling.get() == &Object()) break;
        if (!sibling->ActiveInHierarchy()) continue;
        const auto* element = sibling->GetComponent<engine::LayoutElement>();
        // Other ad views still collapsed are among these: they take no room, so their rectangles
        // must not set the edge.
        if (element && element->Enabled() && element->IgnoreLayout()) continue;
        if (const auto* r = sibling->GetComponent<engine::RectTransform>()) {
            const engine::RectF shown = r->ScreenRect();
            top = shown.y + shown.h;
        }
    }
    const engine::RectF view = viewport->ScreenRect();
    // With a viewport from 100 to 900, a top of 60 is above, 100 and 500 are in view, and 900 is
    // below. Only the top edge decides, so a view that would start above and reach into the
    // viewport still shifts the content.
    if (top < view.y) return Place::AboveTheShownRows;
    if (top < view.y + view.h) return Place::InView;
    return Place::BelowTheShownRows;
}

void NativeComponentsContainer::SetFill(platform::NativeAd& nativeAd) {
    _isFilled = true;
    // Comes before the fields so that, with SetActive, the object is switched on again before its
    // elements are filled and registered.
    SetLoadingState(false);
    SetRequiredFields(nativeAd);
    SetRecommendedFields(nativeAd);
}

void NativeComponentsContainer::SetRequiredFields(platform::NativeAd& nativeAd) {
    SetAdChoicesLogo(nativeAd);
    SetHeadlineText(nativeAd);
    SetIcon(nativeAd);
    SetCallToActionText(nativeAd);
}

void NativeComponentsContainer::SetRecommendedFields(platform::NativeAd& nativeAd) {
    SetImage(nativeAd);
    SetAdvertiserText(nativeAd);
    SetBodyText(nativeAd);
}

void NativeComponentsContainer::SetAdChoicesLogo(platform::NativeAd& nativeAd) {
    ShowAdTexture(
        _adChoicesLogo, [&] { return nativeAd.GetAdChoicesLogoTexture(); },
        [&](engine::SceneObject& logo) { nativeAd.RegisterAdChoicesLogoObject(logo); });
}

// Unlike the other texts, an empty headline is still set and registered.
void NativeComponentsContainer::SetHeadlineText(platform::NativeAd& nativeAd) {
    engine::Text* headline = _headlineText.Get();
    if (!headline) return;
    headline->SetText(nativeAd.GetHeadlineText());
    nativeAd.RegisterHeadlineTextObject(headline->Object());
}

void NativeComponentsContainer::SetIcon(platform::NativeAd& nativeAd) {
    ShowAdTexture(
        _icon, [&] { return nativeAd.GetIconTexture(); },
        [&](engine::SceneObject& icon) { nativeAd.RegisterIconImageObject(icon); });
}

void NativeComponentsContainer::SetCallToActionText(platform::NativeAd& nativeAd) {
    engine::Text* callToAction = _callToActionText.Get();
    if (!callToAction) return;
    auto text = nativeAd.GetCallToActionText();
    // Left as authored and not registered.
    if (text.empty()) return;
    callToAction->SetText(std::move(text));
    nativeAd.RegisterCallToActionTextObject(callToAction->Object());
}

void NativeComponentsContainer::SetImage(platform::NativeAd& nativeAd) {
    // The first of the ad's images.
    ShowAdTexture(
        _image,
        [&]() -> std::shared_ptr<engine::Texture2D> {
            auto textures = nativeAd.GetImageTextures();
            // An ad without images yields null, on which ShowAdTexture switches the element off
            // and registers nothing.
            return textures.empty() ? nullptr : textures.front();
        },
        [&](engine::SceneObject& image) { nativeAd.RegisterImageObjects({&image}); });
}

void NativeComponentsContainer::SetAdvertiserText(platform::NativeAd& nativeAd) {
    engine::Text* advertiser = _advertiserText.Get();
    if (!advertiser) return;
    auto text = nativeAd.GetAdvertiserText();
    // An empty text hides the element and leaves it unregistered, so no authored placeholder shows
    // beside a real ad.
    if (text.empty()) return SwitchOff(&advertiser->Object());
    advertiser->SetText(std::move(text));
    nativeAd.RegisterAdvertiserTextObject(advertiser->Object());
}

void NativeComponentsContainer::SetBodyText(platform::NativeAd& nativeAd) {
    engine::Text* body = _bodyText.Get();
    if (!body) return;
    auto text = nativeAd.GetBodyText();
    if (text.empty()) return SwitchOff(&body->Object());
    body->SetText(std::move(text));
    nativeAd.RegisterBodyTextObject(body->Object());
}

// The guard needs an object of its own: it switches the element's collider off, while the twin's
// box has to stay on to report when the overlap ends.
engine::SceneObject& NativeComponentsContainer::CreateTwin(engine::SceneObject& element) {
    auto& twin = element.GetScene().CreateObject(element.Name() + " BoxColliderDisabler");
    auto& rect = twin.AddComponent<engine::RectTransform>();
    twin.SetParent(element.Parent(), false);
    if (auto* from = element.GetComponent<engine::RectTransform>()) {
        // Beside the element under the same parent, so the same anchors and size delta give
        // the same rectangle; set in one step.
        rect.BeginFields();
        rect.SetAnchors(from->AnchorMin(), from->AnchorMax());
        rect.SetPivot(from->Pivot());
        rect.SetAnchoredPosition(from->AnchoredPosition());
        rect.SetSizeDelta(from->SizeDelta());
        rect.EndFields();
    }
    return twin;
}

}  // namespace app
