#pragma once

#include <string>

#include "engine/container.h"
#include "engine/scene.h"
#include "engine/type_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace app {

class PageOpener;

// Covers the pages when one of them cannot be built: says which file is broken and where,
// and offers one way out, back to the page under it or out of the app when there is none.
class PageErrorScreen : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    // `problem` is the template error's text: the file, the field, what is wrong.
    void Show(const std::string& problem, bool hasPageToStayOn);
    bool HasPageToStayOn() const { return _hasPageToStayOn; }

    static void Describe(engine::TypeDescription<PageErrorScreen>& d) {
        d.Field("problemText", &PageErrorScreen::_problemText);
        d.Field("wayOutButton", &PageErrorScreen::_wayOutButton);
        d.Field("closeLabel", &PageErrorScreen::_closeLabel);
        d.Field("quitLabel", &PageErrorScreen::_quitLabel);
    }

  private:
    engine::Ref<engine::Text> _problemText;
    engine::Ref<engine::Button> _wayOutButton;
    engine::Ref<engine::SceneObject> _closeLabel;
    engine::Ref<engine::SceneObject> _quitLabel;
    PageOpener* _pageOpener = nullptr;
    bool _hasPageToStayOn = false;
};

}  // namespace app
