#pragma once

#include <functional>

#include "engine/describe.h"
#include "engine/scene.h"
#include "engine/ui/ui_fwd.h"
#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// "Remove <name>?": the question names the chosen entry in the user's language; confirming
// calls back whoever opened the pop-up. Closing it is the template's HidePopUpButtons' work.
class RemoveAddonPopUp : public engine::Component {
  public:
    static constexpr const char* kTable = "AddonPages";
    static constexpr const char* kQuestionKey = "RemoveQuestion";

    void Inject(engine::Container& container) override;
    void OnCreate() override;

    void SetOnConfirm(std::function<void()> onConfirm) { _onConfirm = std::move(onConfirm); }
    void Confirm();

    static void Describe(engine::TypeDescription<RemoveAddonPopUp>& d);

  private:
    engine::Ref<engine::Text> _questionText;
    engine::Ref<engine::Button> _confirmButton;
    std::function<void()> _onConfirm;
    platform::Localization* _localization = nullptr;
};

}  // namespace app
