#pragma once

#include "engine/scene.h"
#include "platform/toast_notice.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Opens the developer's page in the store and says in a toast whether it went to the browser.
class MoreModsButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

  private:
    platform::ToastNotice _toast;
};

}  // namespace app
