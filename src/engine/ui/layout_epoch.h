#pragma once

#include <cstdint>

namespace engine {

class Component;

// Layout groups arrange again only when something they read may have changed. The scene's
// structure (objects added, removed, moved, re-ordered or (de)activated, components added,
// removed or enabled) and a group's own rectangle are checked by the groups themselves; the
// rest is reported here by the component that changed: a rectangle's size, anchors or pivot,
// a graphic's natural size (text, font, sprite) or a layout setting. It marks the layout
// group on the component's object and those of all its ancestors. Moves alone do not count.
void MarkLayoutForRebuild(const Component& changed);
// Times a layout group was marked so far: a change means a layout pass is due.
std::uint64_t LayoutMarkCount();

// Assigns and marks layouts when the value really changes.
template <class T>
void SetLayoutValue(const Component& owner, T& field, const T& value) {
    if (field == value) return;
    field = value;
    MarkLayoutForRebuild(owner);
}

}  // namespace engine
