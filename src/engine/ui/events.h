#pragma once

#include <glm/glm.hpp>

namespace engine {

// A pointer gesture as handlers see it; positions in screen pixels (top-left origin).
struct PointerEvent {
    glm::vec2 position{0.0f};       // now (for an end: where the gesture ended)
    glm::vec2 pressPosition{0.0f};  // where the press began
    glm::vec2 delta{0.0f};          // since the previous event of the gesture
};

// Press, release and click on an interface object. A press goes to the nearest object,
// from the hit graphic upwards, that has an enabled component with this interface; every
// such component on that object receives it.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    // The press ended (released, or turned into a drag).
    virtual void OnPointerUp(const PointerEvent&) {}
    // Released over the pressed object without having been dragged.
    virtual void OnPointerClick(const PointerEvent&) {}
};

// A mouse-wheel turn over an interface object, in wheel notches: +y away from the user
// (scroll up), +x to the right.
struct ScrollEvent {
    glm::vec2 position{0.0f};  // the pointer, screen pixels
    glm::vec2 delta{0.0f};
};

// Wheel turns go to the nearest object, from the hit graphic upwards, that has an enabled
// component with this interface; every such component on that object receives them.
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const ScrollEvent&) {}
};

// Drags go to the nearest object, from the hit graphic upwards, that has an enabled
// component with this interface; every such component on that object receives them.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    // At the press, before any drag (e.g. to stop a running scroll).
    virtual void OnInitializePotentialDrag(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace engine
