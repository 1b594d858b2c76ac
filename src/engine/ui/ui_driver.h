#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/input.h"

namespace engine {

class Scene;
class SceneObject;

// Finds, reads and touches what is on screen the way a user would, by object path. The one
// way tests and command scripts reach the interface.
//
// A path names objects from the scene's roots ("Canvas/Pages/StartMenu/Play") or from a given
// object. Only live objects count. A segment "Row#4" is the fourth child named Row, and
// "Start*" the newest child whose name starts with "Start" (pages slide in as the last child).
//
// Input goes into the input's queue and takes effect at the next frame's input phase; the
// caller decides how many frames a gesture spans. Presses are a finger's unless a mouse is
// named (a mouse also hovers between presses).
class UiDriver {
  public:
    UiDriver(Scene& scene, Input& input) : scene_(&scene), input_(&input) {}

    // The object at `path` from the scene's roots, or nullptr.
    SceneObject* Find(const std::string& path) const;
    // The object at `path` below `from`, or nullptr.
    static SceneObject* Find(SceneObject& from, const std::string& path);

    // The text the object shows: its own Text control or the first one below it.
    static std::optional<std::string> TextOf(const SceneObject& object);
    // Active in the hierarchy and not faded out by a canvas group on or above it.
    static bool IsVisible(const SceneObject& object);
    // The object's centre in screen pixels after an up-to-date layout of its rectangle;
    // nullopt for an object without one.
    static std::optional<glm::vec2> CenterOf(const SceneObject& object);

    // A press and a release at one point, seen by the same frame.
    void Tap(glm::vec2 point);
    // Tap at the object's centre; false when it has no place on screen.
    bool Tap(const SceneObject& object);
    // Moves the pointer to the object's centre and presses there; the centre, or nullopt
    // (and nothing pressed) when it has no place on screen.
    std::optional<glm::vec2> Press(const SceneObject& object);
    void Press(glm::vec2 point, PointerSource source = PointerSource::Touch);
    void MoveTo(glm::vec2 point, PointerSource source = PointerSource::Touch);
    // Releases where the pointer is.
    void Release(PointerSource source = PointerSource::Touch);
    void Release(glm::vec2 point, PointerSource source = PointerSource::Touch);
    // The points a drag from `from` to `to` passes, one a frame, ending at `to`.
    static std::vector<glm::vec2> DragPoints(glm::vec2 from, glm::vec2 to, int steps);

    Input& GetInput() const { return *input_; }

  private:
    Scene* scene_;
    Input* input_;
};

}  // namespace engine
