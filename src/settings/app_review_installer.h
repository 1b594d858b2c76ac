#pragma once

#include <memory>

#include "engine/container.h"
#include "engine/describe.h"
#include "engine/scene.h"
#include "settings/store_settings.h"

namespace app {

// Hands the store settings and the link service to AppReview before anything is injected.
class AppReviewInstaller : public engine::InstallerComponent {
  public:
    void InstallBindings(engine::Container& container) override;

    static void Describe(engine::TypeDescription<AppReviewInstaller>& d);

  private:
    std::shared_ptr<StoreSettings> _storeSettings;
};

}  // namespace app
