/*
 * Keeps a remove button in step with the page's open button and carries out the removal. A tap
 * creates the pop-up, whose confirmation calls RemoveNow; that deletes through AddonRemover, asks
 * again whether the add-on is installed, and passes both answers to ShowOutcome. Visibility is
 * settled by comparing the button with FollowedShown, on creation, in each OnFrame and straight
 * after a removal.
 */
#include "catalogue/addon_remove_view.h"

#include "catalogue/addon_install_state_view.h"
#include "catalogue/catalogue_helpers.h"
#include "catalogue/installed_addon.h"
#include "catalogue/remove_addon_pop_up.h"
#include "common/injected.h"
#include "common/wiring.h"
#include "engine/container.h"
#include "engine/errors.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "platform/analytics.h"
#include "platform/files/file_system.h"
#include "platform/paths.h"
#include "settings/localized_text.h"

namespace app {

void AddonRemoveView::Describe(engine::TypeDescription<AddonRemoveView>& d) {
    d.Field("removeButton", &AddonRemoveView::_removeButton)
        .Field("followButton", &AddonRemoveView::_followButton)
        .Field("titleRect", &AddonRemoveView::_titleRect)
        .Field("titleGap", &AddonRemoveView::_titleGap)
        .Field("popUpTemplate", &AddonRemoveView::_popUpTemplate)
        .Field("messageText", &AddonRemoveView::_messageText)
        .Field("replacedText", &AddonRemoveView::_replacedText)
        .Field("hideWhenRemoved", &AddonRemoveView::_hideWhenRemoved)
        .Field("showWhenRemoved", &AddonRemoveView::_showWhenRemoved)
        .Field("noteColor", &AddonRemoveView::_noteColor)
        .Field("successColor", &AddonRemoveView::_successColor)
        .Field("failureColor", &AddonRemoveView::_failureColor);
}

const char* AddonRemoveView::MessageKey(AddonRemoval removal) {
    switch (removal) {
        case AddonRemoval::Removed:
            return "RemoveDone";
        case AddonRemoval::AlreadyGone:
            return "RemoveAlreadyGone";
        case AddonRemoval::OutsideAddonFolder:
            return "RemoveNotOurs";
        case AddonRemoval::NotAFile:
            return "RemoveNotAFile";
        case AddonRemoval::AccessDenied:
            return "RemoveReadOnly";
        case AddonRemoval::Failed:
            // Failed shares the text after the switch.
            break;
    }
    return "RemoveFailed";
}

void AddonRemoveView::Inject(engine::Container& container) {
    _container = &container.Resolve<engine::Container>();
    // These may be absent: RemoveNow throws without paths or file system, while missing analytics
    // or localization only cost the event or the toast.
    _paths = container.TryResolve<platform::Paths>();
    _fileSystem = container.TryResolve<platform::FileSystem>();
    _analytics = container.TryResolve<platform::Analytics>();
    _localization = container.TryResolve<platform::Localization>();
    _toast = platform::ToastNotice(container);
}

void AddonRemoveView::OnCreate() {
    if (!_followButton) throw engine::NullReferenceError("AddonRemoveView.followButton is not set");
    Wire(_removeButton, "AddonRemoveView.removeButton", [this] { ShowPopUp(); });
    // Sets the right look at once, without waiting for the first frame.
    ShowRemoveButton(FollowedShown());
}

void AddonRemoveView::ShowRemoveButton(bool shown) {
    engine::SceneObject& button = _removeButton->Object();
    button.SetActive(shown);
    engine::RectTransform* title = _titleRect.Get();
    const auto* buttonRect = button.GetComponent<engine::RectTransform>();
    // The flag remembers whether the title has already given way. Without it a second call with
    // the same value would move the edge again. With no title or no button rectangle, only the
    // button's visibility changes.
    if (!title || !buttonRect || _titleNarrowed == shown) return;
    // Only the right edge moves: by the button's width and the gap.
    const float room = (buttonRect->SizeDelta().x + _titleGap) * (shown ? 1.0f : -1.0f);
    // For a button 96 wide and a gap of 24, showing moves the right edge by -120 and hiding by
    // +120, back to where it was.
    title->SetOffsetMax(title->OffsetMax() - glm::vec2(room, 0));
    _titleNarrowed = shown;
}

bool AddonRemoveView::FollowedShown() const {
    // An installed file with a newer one in the catalogue offers "Update" in the open
    // button's place: it is still installed, so it can still be removed.
    if (const auto* state = GetComponent<AddonInstallStateView>();
        state && state->State() == AddonVersionState::UpdateAvailable) {
        return true;
    }
    const engine::SceneObject* followed = _followButton.Get();
    // Looks at the object's own switch, so hiding a parent does not count as the open button being
    // gone. A followed object that no longer exists counts as hidden.
    return followed && followed->ActiveSelf();
}

void AddonRemoveView::OnFrame() {
    // The open button comes and goes with the page's own logic (an install that ends, a file
    // found gone); the remove button goes with it.
    engine::Button* remove = _removeButton.Get();
    // Acts only on a difference, the same condition IsIdle tests; the two have to change together,
    // or the view could report idle with work left.
    if (remove && remove->Object().ActiveSelf() != FollowedShown()) {
        ShowRemoveButton(FollowedShown());
    }
}

bool AddonRemoveView::IsIdle() const {
    const engine::Button* remove = _removeButton.Get();
    return !remove || remove->Object().ActiveSelf() == FollowedShown();
}

void AddonRemoveView::ShowPopUp() {
    engine::SceneObject& popUp =
        Injected(_container, "AddonRemoveView").Instantiate(_popUpTemplate, &Object());
    auto* question = popUp.GetComponent<RemoveAddonPopUp>();
    if (!question) throw engine::NullReferenceError("AddonRemoveView: the pop-up has no question");
    // The pop-up keeps the callback, so it holds a Ref, and a confirmation after the view is gone
    // does nothing.
    engine::Ref<AddonRemoveView> self(this);
    question->SetOnConfirm([self] {
        if (auto* view = self.Get()) view->RemoveNow();
    });
}

AddonRemoval AddonRemoveView::RemoveNow() {
    const auto addon = catalogue_detail::RequireCurrentAddon("AddonRemoveView");
    if (!_paths || !_fileSystem) {
        throw engine::NullReferenceError("AddonRemoveView needs the paths and the file system");
    }
    const AddonRemoval removal = AddonRemover(*_paths, *_fileSystem, _analytics).Remove(*addon);
    // Asked after the removal and not derived from its result, since a refusal or failure alone
    // does not tell whether the add-on still counts as installed.
    ShowOutcome(removal, IsAddonInstalled(*_paths, *_fileSystem, *addon));
    // Only a real deletion gets a toast; AlreadyGone is told on the page alone.
    if (removal == AddonRemoval::Removed && _localization) {
        _toast.Show("AddonRemoved",
                    {{"addonName", catalogue_detail::LocalizedName(*_localization, addon->Key)}});
    }
    return removal;
}

void AddonRemoveView::ShowOutcome(AddonRemoval removal, bool stillInstalled) {
    if (!IsLive()) return;
    ShowMessage(removal);
    // The message is already set by now, so a failed removal still gets its explanation while the
    // rest of the page stays as it is.
    if (stillInstalled) return;
    // Not installed now, whichever way (also a folder in the file's place): the page offers
    // the install again.
    for (const auto& object : _hideWhenRemoved) SetShown(object, false);
    for (const auto& object : _showWhenRemoved) SetShown(object, true);
    // Refreshed before OnFrame, because FollowedShown reads this state: an old UpdateAvailable
    // would keep the remove button standing.
    if (auto* state = GetComponent<AddonInstallStateView>()) state->Refresh();
    // Called directly so that the remove button follows in the same step, not a frame later.
    OnFrame();
}

void AddonRemoveView::ShowMessage(AddonRemoval removal) {
    engine::SceneObject* message = _messageText.Get();
    if (!message) return;
    // Hidden only once a message object is known to exist, so the line does not vanish with
    // nothing in its place.
    SetShown(_replacedText, false);
    message->SetActive(true);
    if (auto* localized = message->GetComponent<LocalizedText>()) {
        localized->SetKey(MessageKey(removal));
    }
    if (auto* text = message->GetComponent<engine::Text>()) {
        // Removed gets the success colour, AlreadyGone the neutral one, since nothing went wrong,
        // and the other outcomes the failure colour.
        text->SetColor(removal == AddonRemoval::Removed       ? _successColor
                       : removal == AddonRemoval::AlreadyGone ? _noteColor
                                                              : _failureColor);
    }
}

}  // namespace app
