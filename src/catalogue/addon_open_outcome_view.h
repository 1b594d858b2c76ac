#pragma once

#include <optional>

#include "catalogue/addon_opener.h"
#include "catalogue/addon_opener_button.h"
#include "engine/describe.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace app {

// Says on a page with the open button what became of a tap on it: "Opening…", then that
// the add-on is open, or why not. A file that is gone brings the install button back in
// place of the open button, and the page's state line says that the file is gone.
class AddonOpenOutcomeView : public engine::Component {
  public:
    // The state line's text (table "AddonPages") once the file is found gone.
    static constexpr const char* kGoneKey = "FileGone";

    void OnCreate() override;
    void Show(std::optional<AddonOpenResult> outcome);
    // The message (an entry of the table "AddonPages") for an outcome; none while opening.
    static const char* MessageKey(std::optional<AddonOpenResult> outcome);

    static void Describe(engine::TypeDescription<AddonOpenOutcomeView>& d);

  private:
    void ShowGone();

    engine::Ref<AddonOpenerButton> _openButton;
    // A Text with a LocalizedText of the table "AddonPages".
    engine::Ref<engine::SceneObject> _messageText;
    engine::Ref<engine::SceneObject> _installAgainButton;
    // Optional: the page's state line (a Text with a LocalizedText of "AddonPages").
    engine::Ref<engine::SceneObject> _stateText;
    engine::Color _pendingColor{0.655f, 0.702f, 0.769f, 1.0f};
    engine::Color _successColor{0.184f, 0.659f, 0.4f, 1.0f};
    engine::Color _failureColor{0.941f, 0.455f, 0.439f, 1.0f};
};

}  // namespace app
