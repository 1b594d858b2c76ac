#pragma once

#include "engine/scene.h"
#include "platform/toast_notice.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// Opens this app's store page and says in a toast whether it went to the browser.
class RateUsButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

  private:
    platform::ToastNotice _toast;
};

}  // namespace app
