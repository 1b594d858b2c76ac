/*
 * Finds scene objects by path and sends pointer input to their places. A path is cut at its
 * slashes, and each segment is matched among the live children of the object found before it.
 * Text, visibility and centres are read from the scene at once, while presses, moves and releases
 * are just handed to the Input given at construction.
 */
#include "engine/ui/ui_driver.h"

#include <cstdlib>

#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Fully transparent within rounding: what a fade leaves behind.
constexpr float kInvisibleAlpha = 0.01f;

SceneObject* MatchSegment(const std::vector<SceneObject*>& candidates, const std::string& segment) {
    if (!segment.empty() && segment.back() == '*') {
        const std::string prefix = segment.substr(0, segment.size() - 1);
        // Searched from the end, so the last match wins; a lone star has an empty prefix and takes
        // the last candidate.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            if ((*it)->Name().rfind(prefix, 0) == 0) return *it;
        }
        return nullptr;
    }
    std::string name = segment;
    long index = 1;
    // The last # splits the segment, so a name that holds one itself needs a number too: A#1#1
    // finds the first object named A#1. Text after it that is no number parses as 0 and finds
    // nothing.
    if (const auto hash = segment.rfind('#'); hash != std::string::npos) {
        name = segment.substr(0, hash);
        index = std::strtol(segment.c_str() + hash + 1, nullptr, 10);
        if (index < 1) return nullptr;
    }
    for (SceneObject* o : candidates) {
        // The index drops at matching names alone: for Row#2 among Row, Cell, Row it falls to 1 at
        // the first Row, skips Cell and reaches 0 at the second Row.
        if (o->Name() == name && --index == 0) return o;
    }
    return nullptr;
}

std::vector<SceneObject*> LiveChildren(const SceneObject& parent) {
    std::vector<SceneObject*> out;
    for (const auto& c : parent.Children()) {
        if (c->IsLive()) out.push_back(c.get());
    }
    return out;
}

// Walks `path` segment by segment, starting among `candidates`.
SceneObject* Walk(std::vector<SceneObject*> candidates, const std::string& path) {
    SceneObject* current = nullptr;
    std::size_t start = 0;
    // The bound includes the path's end, so a closing slash yields one more, empty segment, which
    // matches just an object with an empty name.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        current = MatchSegment(candidates, segment);
        if (!current || slash == std::string::npos) break;
        candidates = LiveChildren(*current);
        start = slash + 1;
    }
    return current;
}

}  // namespace

SceneObject* UiDriver::Find(const std::string& path) const {
    std::vector<SceneObject*> roots;
    for (const auto& r : scene_->Roots()) {
        if (r->IsLive()) roots.push_back(r.get());
    }
    return Walk(std::move(roots), path);
}

SceneObject* UiDriver::Find(SceneObject& from, const std::string& path) {
    return Walk(LiveChildren(from), path);
}

std::optional<std::string> UiDriver::TextOf(const SceneObject& object) {
    if (auto* text = object.GetComponentInChildren<Text>()) return text->GetText();
    return std::nullopt;
}

bool UiDriver::IsVisible(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    // Groups are judged one by one, not multiplied: two nested groups at alpha 0.1 each still
    // count as visible.
    for (const SceneObject* p = &object; p; p = p->Parent()) {
        if (auto* group = p->GetComponent<CanvasGroup>();
            group && group->Alpha() <= kInvisibleAlpha)
            return false;
    }
    return true;
}

std::optional<glm::vec2> UiDriver::CenterOf(const SceneObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    rect->SyncHierarchy();
    return rect->ScreenCenter();
}

void UiDriver::Tap(glm::vec2 point) {
    input_->PointerDown(point);
    input_->PointerUp(point);
}

bool UiDriver::Tap(const SceneObject& object) {
    const auto centre = CenterOf(object);
    if (centre) Tap(*centre);
    return centre.has_value();
}

std::optional<glm::vec2> UiDriver::Press(const SceneObject& object) {
    const auto centre = CenterOf(object);
    if (centre) {
        MoveTo(*centre);
        Press(*centre);
    }
    return centre;
}

void UiDriver::Press(glm::vec2 point, PointerSource source) {
    input_->PointerDown(point, source);
}

void UiDriver::MoveTo(glm::vec2 point, PointerSource source) {
    input_->PointerMove(point, source);
}

void UiDriver::Release(PointerSource source) {
    input_->PointerUp(input_->PointerPosition(), source);
}

void UiDriver::Release(glm::vec2 point, PointerSource source) {
    input_->PointerUp(point, source);
}

std::vector<glm::vec2> UiDriver::DragPoints(glm::vec2 from, glm::vec2 to, int steps) {
    std::vector<glm::vec2> points;
    // The start is left out and the last factor is 1: from x 0 to 100 in 4 steps gives 25, 50, 75,
    // 100. Zero or fewer steps give an empty list.
    for (int i = 1; i <= steps; ++i)
        points.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    return points;
}

}  // namespace engine
