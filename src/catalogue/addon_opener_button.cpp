/*
 * Opens the current add-on's file on a tap and passes the progress to the listeners. Open checks
 * the path and the busy flag, and OpenRoutine then tells them "started" (no value) and later the
 * result.
 */
#include "catalogue/addon_opener_button.h"

#include "catalogue/addon_data.h"
#include "catalogue/addon_opener.h"
#include "catalogue/catalogue_helpers.h"
#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace app {

void AddonOpenerButton::OnCreate() {
    ButtonOf(*this, "AddonOpenerButton").AddListener([this] {
        catalogue_detail::ReportEscapes([this] { Open(); });
    });
}

void AddonOpenerButton::Open() {
    const std::string& path = CurrentAddonPathToFileContainer::PathToFile();
    // Checked before the busy flag, so an empty path throws even during an opening.
    if (path.empty()) throw engine::NullReferenceError(path);
    if (_isOpening) return;
    OpenRoutine(path).Forget();
}

engine::Task<void> AddonOpenerButton::OpenRoutine(std::string path) {
    _isOpening = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_isOpening};
    Tell(std::nullopt);
    auto opening = AddonOpener::OpenAddonAsync(std::move(path));
    const AddonOpenResult result = co_await opening;
    if (IsLive()) Tell(result);
}

void AddonOpenerButton::Tell(std::optional<AddonOpenResult> outcome) {
    // Iterates over a copy, so a listener may add another one meanwhile; the new one hears the
    // next report.
    const auto listeners = _listeners;
    for (const auto& listener : listeners) {
        // Wrapped one by one, not around the loop as a whole.
        catalogue_detail::ReportEscapes([&] { listener(outcome); });
    }
}

}  // namespace app
