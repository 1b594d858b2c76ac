#include "ads/privacy_choices_button.h"

#include "common/wiring.h"
#include "engine/container.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

void PrivacyChoicesButton::Inject(engine::Container& container) {
    // Without a consent SDK there is no choice to change.
    _consent = container.TryResolve<platform::ConsentInformation>();
}

void PrivacyChoicesButton::OnCreate() {
    if (!_consent || !_consent->PrivacyOptionsRequired()) {
        Object().SetActive(false);
        return;
    }
    Wire(engine::Ref<engine::Button>(Object().GetComponent<engine::Button>()),
         "PrivacyChoicesButton's button", [this] { ShowPrivacyOptions(); });
}

void PrivacyChoicesButton::ShowPrivacyOptions() {
    if (!_consent) return;
    _consent->ShowPrivacyOptionsForm([](const std::optional<platform::FormError>& error) {
        // The choice itself is the consent SDK's; only a failure is ours to tell.
        if (error) engine::Log::Error("privacy options form: " + error->message);
    });
}

}  // namespace app
