#include "catalogue/addon_opener_button.h"

#include "catalogue/addon_data.h"
#include "catalogue/addon_opener.h"
#include "catalogue/catalogue_helpers.h"
#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/ui/controls.h"

namespace app {

void AddonOpenerButton::OnCreate() {
    ButtonOf(*this, "AddonOpenerButton").AddListener([this] {
        catalogue_detail::ReportEscapes([this] { Open(); });
    });
}

void AddonOpenerButton::Open() {
    const std::string& path = CurrentAddonPathToFileContainer::PathToFile();
    if (path.empty()) throw engine::NullReferenceError(path);
    (void)AddonOpener::OpenAddon(path);
}

}  // namespace app
