/*
 * Lets the back key press a pop-up's own close button. OnCreate listens to that button to mark the
 * pop-up as closing, and CloseNewestIn passes over marked ones.
 */
#include "app/back_key_closes_pop_up.h"

#include "common/wiring.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"

namespace app {

void BackKeyClosesPopUp::Describe(engine::TypeDescription<BackKeyClosesPopUp>& d) {
    d.Field("closeButton", &BackKeyClosesPopUp::_closeButton);
}

void BackKeyClosesPopUp::OnCreate() {
    // Any way out (also its other buttons) counts: a fading pop-up is left to fade.
    Wire(_closeButton, "BackKeyClosesPopUp.closeButton", [this] { _closing = true; });
}

bool BackKeyClosesPopUp::CloseNewestIn(engine::SceneObject& page) {
    const auto& children = page.Children();
    // Walks from the last child to the first: with pop-ups at 2 and 5, the one at 5 is clicked and
    // the one at 2 stays.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::SceneObject& child = **it;
        if (!child.IsLive() || !child.ActiveInHierarchy()) continue;
        auto* popUp = child.GetComponent<BackKeyClosesPopUp>();
        if (!popUp || popUp->_closing || !popUp->_closeButton) continue;
        popUp->_closeButton->Click();
        return true;
    }
    return false;
}

}  // namespace app
