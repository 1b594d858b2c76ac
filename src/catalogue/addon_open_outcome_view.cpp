/*
 * Turns the open button's reports into what the page shows. The view subscribes on creation, and
 * each report, an empty one at the start and a result at the end, goes through Show, which sets
 * the message's key and colour. A Deleted result also swaps the open button for the install button
 * and changes the state line.
 */
#include "catalogue/addon_open_outcome_view.h"

#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "settings/localized_text.h"

namespace app {

void AddonOpenOutcomeView::Describe(engine::TypeDescription<AddonOpenOutcomeView>& d) {
    d.Field("openButton", &AddonOpenOutcomeView::_openButton)
        .Field("messageText", &AddonOpenOutcomeView::_messageText)
        .Field("installAgainButton", &AddonOpenOutcomeView::_installAgainButton)
        .Field("stateText", &AddonOpenOutcomeView::_stateText)
        .Field("pendingColor", &AddonOpenOutcomeView::_pendingColor)
        .Field("successColor", &AddonOpenOutcomeView::_successColor)
        .Field("failureColor", &AddonOpenOutcomeView::_failureColor);
}

void AddonOpenOutcomeView::OnCreate() {
    if (!_openButton)
        throw engine::NullReferenceError("AddonOpenOutcomeView.openButton is not set");
    // The button keeps this listener and offers no way to take it out, so it holds a Ref that
    // yields null once the view is gone, not a bare this.
    engine::Ref<AddonOpenOutcomeView> self(this);
    _openButton->AddListener([self](std::optional<AddonOpenResult> outcome) {
        if (auto* view = self.Get()) view->Show(outcome);
    });
}

const char* AddonOpenOutcomeView::MessageKey(std::optional<AddonOpenResult> outcome) {
    if (!outcome) return "Opening";
    switch (*outcome) {
        case AddonOpenResult::Success:
            return "OpenSucceeded";
        case AddonOpenResult::Deleted:
            return "OpenDeleted";
        case AddonOpenResult::NotInstalled:
            return "OpenNotInstalled";
        case AddonOpenResult::NoOpenerProgram:
            return "OpenNoProgram";
        case AddonOpenResult::OpenerFailed:
            return "OpenerFailed";
        // These two have no text of their own and share the general message after the switch.
        case AddonOpenResult::NotSuported:
        case AddonOpenResult::Unknown:
            break;
    }
    return "OpenUnknown";
}

void AddonOpenOutcomeView::Show(std::optional<AddonOpenResult> outcome) {
    engine::SceneObject* message = _messageText.Get();
    // Without a message object the whole report is dropped, the button swap below included.
    if (!message) return;
    message->SetActive(true);
    if (auto* localized = message->GetComponent<LocalizedText>()) {
        localized->SetKey(MessageKey(outcome));
    }
    if (auto* text = message->GetComponent<engine::Text>()) {
        // No outcome yet gives the pending colour, Success the success colour, and NotInstalled,
        // like the other results, the failure colour.
        text->SetColor(!outcome                               ? _pendingColor
                       : *outcome == AddonOpenResult::Success ? _successColor
                                                              : _failureColor);
    }
    // An empty optional never equals a value, so the report that an opening has started does not
    // get in here.
    if (outcome == AddonOpenResult::Deleted) {
        // Nothing left to open: the way forward is a new install.
        if (_openButton) _openButton->Object().SetActive(false);
        SetShown(_installAgainButton, true);
        ShowGone();
    }
}

void AddonOpenOutcomeView::ShowGone() {
    // The page's state line must not still say "Installed" beside "The file is gone".
    engine::SceneObject* state = _stateText.Get();
    if (!state) return;
    state->SetActive(true);
    if (auto* localized = state->GetComponent<LocalizedText>()) localized->SetKey(kGoneKey);
    if (auto* text = state->GetComponent<engine::Text>()) text->SetColor(_failureColor);
}

}  // namespace app
