#pragma once

#include <exception>
#include <string>
#include <utility>

#include "engine/errors.h"
#include "engine/scene.h"
#include "engine/task.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

// Small pieces every app folder uses to wire authored objects.
namespace app {

// Runs `fn`; an error escaping it goes to the app-wide handler (logged, the app runs on),
// as an error escaping a routine nobody awaits would.
template <class F>
void ReportEscapes(F&& fn) {
    try {
        std::forward<F>(fn)();
    } catch (...) {
        engine::ReportUnhandledError(std::current_exception());
    }
}

// Adds `handler` to an authored button; a missing button is an authoring error. What the
// handler throws reaches the app-wide handler.
template <class F>
void Wire(const engine::Ref<engine::Button>& button, const char* what, F handler) {
    if (!button) throw engine::NullReferenceError(std::string(what) + " is not set");
    button->AddListener([handler = std::move(handler)]() mutable { ReportEscapes(handler); });
}

// The Button on `component`'s own object; a missing one is an authoring error naming `who`.
inline engine::Button& ButtonOf(const engine::Component& component, const char* who) {
    auto* button = component.GetComponent<engine::Button>();
    if (!button)
        throw engine::NullReferenceError(std::string(who) + " needs a Button on its object");
    return *button;
}

inline void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

}  // namespace app
