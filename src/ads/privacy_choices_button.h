#pragma once

#include "engine/scene.h"
#include "platform/ads/consent_information.h"

namespace engine {
class Container;
}  // namespace engine

namespace app {

// A settings row that shows the consent form again, so the user can change the choice.
// Present only where the consent SDK says a privacy-options form is required.
class PrivacyChoicesButton : public engine::Component {
  public:
    void Inject(engine::Container& container) override;
    void OnCreate() override;

    // Asks the consent SDK for its privacy-options form.
    void ShowPrivacyOptions();

  private:
    platform::ConsentInformation* _consent = nullptr;
};

}  // namespace app
