#pragma once

#include <string>

#include "platform/localization.h"

namespace engine {
class Container;
}  // namespace engine

namespace platform {

// Says what an action came to in the scene's toast (the engine::Toast bound in the container):
// an entry of the string table "Toasts" in the selected language. Every notice is logged, so
// a run without a toast (a test scene) still says it. Main thread.
class ToastNotice {
  public:
    static constexpr const char* kTable = "Toasts";

    ToastNotice() = default;
    // The toast and the language are looked up at each notice: the toast may arrive with
    // the scene, after this is made.
    explicit ToastNotice(const engine::Container& container) : container_(&container) {}

    void Show(const std::string& key, const LocalizationArguments& arguments = {}) const;

  private:
    const engine::Container* container_ = nullptr;
};

}  // namespace platform
