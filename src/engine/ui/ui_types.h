#pragma once

namespace engine {

class TypeRegistry;

// Registers the interface components for authored data ("RectTransform", "Canvas",
// "CanvasGroup", "Image", "Text", "Button", "Slider", "HorizontalLayoutGroup",
// "VerticalLayoutGroup", "LayoutElement", "ContentSizeFitter", "ScrollRect", "ScrollMoreCue",
// "Mask") and their enums. HAlign and VAlign come from RegisterEngineTemplateTypes.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine
