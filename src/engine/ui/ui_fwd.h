#pragma once

// The interface components by name, for headers that only point at them
// (engine::Ref<engine::Button>); their .cpp includes the full headers.

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;
class Text;

}  // namespace engine
