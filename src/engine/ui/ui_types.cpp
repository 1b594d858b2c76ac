/*
 * Maps the keys of authored interface data onto component members and registers the names of the
 * components and enums. Each Describe binds a key in one of two ways: Property hands the value to
 * a setter, while Field points straight at the data member, so no setter runs for it. The key
 * strings are the contract with authored data: a member can be renamed freely, but a changed key
 * no longer matches existing data. RegisterUiTypes adds the types themselves to the registry.
 */
#include "engine/ui/ui_types.h"

#include "engine/type_registry.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui.h"

namespace engine {

void RectTransform::Describe(TypeDescription<RectTransform>& d) {
    // Setters keep the object's local position in step whatever order the keys come in.
    d.Property("anchorMin", &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::SetSizeDelta);
}

void Canvas::Describe(TypeDescription<Canvas>& d) {
    d.Field("sortingOrder", &Canvas::sortingOrder_)
        .Property("referenceResolution", &Canvas::SetReferenceResolution)
        .Property("matchWidthOrHeight", &Canvas::SetMatchWidthOrHeight);
}

// Alpha goes through the setter, and the group keeps it within 0..1, so an authored 1.5 ends up as
// 1. The two switches are stored directly.
void CanvasGroup::Describe(TypeDescription<CanvasGroup>& d) {
    d.Property("alpha", &CanvasGroup::SetAlpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("interactable", &CanvasGroup::interactable_);
}

void Mask::Describe(TypeDescription<Mask>& d) {
    d.Field("showMaskGraphic", &Mask::showMaskGraphic_);
}

// The image keeps its fill amount within 0..1, so an authored 2 becomes 1. The color and
// raycastTarget keys appear again in Text::Describe, so a change meant for both has to be made
// twice.
void Image::Describe(TypeDescription<Image>& d) {
    d.Field("color", &Image::color_)
        .Field("raycastTarget", &Image::raycastTarget_)
        .Field("sprite", &Image::sprite_)
        .Field("preserveAspect", &Image::preserveAspect_)
        .Property("fillAmount", &Image::SetFillAmount)
        .Field("sliced", &Image::sliced_)
        .Property("cornerRadius", &Image::SetCornerRadius)
        .Field("outlineColor", &Image::outlineColor_)
        .Property("outlineWidth", &Image::SetOutlineWidth);
}

void Text::Describe(TypeDescription<Text>& d) {
    d.Field("color", &Text::color_)
        .Field("raycastTarget", &Text::raycastTarget_)
        .Field("text", &Text::text_)
        .Field("font", &Text::font_)
        .Property("fontSize", &Text::SetFontSize)
        .Field("horizontalAlignment", &Text::halign_)
        .Field("verticalAlignment", &Text::valign_)
        .Field("wrap", &Text::wrap_)
        .Field("ellipsis", &Text::ellipsis_);
}

// Only targetGraphic goes through a setter; the state colours are independent direct writes, so
// their order does not matter.
void Button::Describe(TypeDescription<Button>& d) {
    d.Field("interactable", &Button::interactable_)
        .Property("targetGraphic", &Button::SetTargetGraphic)
        .Field("normalColor", &Button::normal_)
        .Field("pressedColor", &Button::pressedColor_)
        .Field("hoverColor", &Button::hoverColor_)
        .Field("disabledColor", &Button::disabled_);
}

// The three numbers depend on one another, so they are only stored here: with value 50 read before
// maxValue 100, a check at that moment would compare against the old maximum.
void Slider::Describe(TypeDescription<Slider>& d) {
    // Range and value are checked when the slider is created.
    d.Field("minValue", &Slider::min_)
        .Field("maxValue", &Slider::max_)
        .Field("value", &Slider::value_)
        .Field("interactable", &Slider::interactable_)
        .Field("fillRect", &Slider::fill_)
        .Field("handleRect", &Slider::handle_);
}

void LayoutElement::Describe(TypeDescription<LayoutElement>& d) {
    d.Field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .Field("minWidth", &LayoutElement::minWidth_)
        .Field("minHeight", &LayoutElement::minHeight_)
        .Field("preferredWidth", &LayoutElement::preferredWidth_)
        .Field("preferredHeight", &LayoutElement::preferredHeight_)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight_);
}

// A value type rather than a component: it describes what a layout group's padding key holds and
// gets no component name in RegisterUiTypes.
void Padding::Describe(TypeDescription<Padding>& d) {
    d.Field("left", &Padding::left)
        .Field("right", &Padding::right)
        .Field("top", &Padding::top)
        .Field("bottom", &Padding::bottom);
}

// Holds the keys shared by both line groups, so one added here reaches both. G is the concrete
// group, deduced from d, which lets one body fill two different TypeDescription types. The body
// sits in this source file, so a call from another one would need an explicit instantiation here.
template <class G>
void HorizontalOrVerticalLayoutGroup::DescribeLine(TypeDescription<G>& d) {
    d.Field("padding", &G::padding_)
        .Field("childAlignment", &G::childAlignment_)
        .Field("spacing", &G::spacing_)
        .Field("childControlWidth", &G::controlWidth_)
        .Field("childControlHeight", &G::controlHeight_)
        .Field("childForceExpandWidth", &G::expandWidth_)
        .Field("childForceExpandHeight", &G::expandHeight_);
}

void HorizontalLayoutGroup::Describe(TypeDescription<HorizontalLayoutGroup>& d) {
    DescribeLine(d);
}

void VerticalLayoutGroup::Describe(TypeDescription<VerticalLayoutGroup>& d) {
    DescribeLine(d);
}

void ContentSizeFitter::Describe(TypeDescription<ContentSizeFitter>& d) {
    d.Field("horizontalFit", &ContentSizeFitter::horizontal_)
        .Field("verticalFit", &ContentSizeFitter::vertical_);
}

// Every key writes its member directly, so none is adjusted while the data is read; movementType
// takes the MovementType names registered below.
void ScrollRect::Describe(TypeDescription<ScrollRect>& d) {
    d.Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("vertical", &ScrollRect::vertical_)
        .Field("movementType", &ScrollRect::movement_)
        .Field("elasticity", &ScrollRect::elasticity_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::deceleration_)
        .Field("clipContent", &ScrollRect::clip_)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_);
}

void RegisterUiTypes(TypeRegistry& registry) {
    // Each string is what authored data writes, paired with the value the code gets, so a new
    // enumerator needs a pair here before data can name it.
    registry.RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                       {"UpperCenter", TextAnchor::UpperCenter},
                                       {"UpperRight", TextAnchor::UpperRight},
                                       {"MiddleLeft", TextAnchor::MiddleLeft},
                                       {"MiddleCenter", TextAnchor::MiddleCenter},
                                       {"MiddleRight", TextAnchor::MiddleRight},
                                       {"LowerLeft", TextAnchor::LowerLeft},
                                       {"LowerCenter", TextAnchor::LowerCenter},
                                       {"LowerRight", TextAnchor::LowerRight}});
    registry.RegisterEnum<ContentSizeFitter::FitMode>(
        {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
         {"MinSize", ContentSizeFitter::FitMode::MinSize},
         {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
    registry.RegisterEnum<ScrollRect::MovementType>(
        {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
         {"Elastic", ScrollRect::MovementType::Elastic},
         {"Clamped", ScrollRect::MovementType::Clamped}});

    // The string is the type's name in authored data and need not follow the C++ class name if
    // that changes.
    registry.RegisterComponent<RectTransform>("RectTransform");
    registry.RegisterComponent<Canvas>("Canvas");
    registry.RegisterComponent<CanvasGroup>("CanvasGroup");
    registry.RegisterComponent<Mask>("Mask");
    registry.RegisterComponent<Image>("Image");
    registry.RegisterComponent<Text>("Text");
    registry.RegisterComponent<Button>("Button");
    registry.RegisterComponent<Slider>("Slider");
    registry.RegisterComponent<LayoutElement>("LayoutElement");
    registry.RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
    registry.RegisterComponent<ScrollRect>("ScrollRect");
    registry.RegisterComponent<ScrollMoreCue>("ScrollMoreCue");
    registry.RegisterComponent<Toast>("Toast");
}

}  // namespace engine
