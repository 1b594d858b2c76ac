/*
 * Sets the frame rate and the sound flag on creation, then asks the navigator for the first page
 * on the first frame. Inject has to run before both, as each throws when its pointer is still
 * null.
 */
#include "app/application_start_point.h"

#include "app/page_opener.h"
#include "engine/container.h"
#include "engine/engine.h"
#include "engine/errors.h"

namespace app {

void ApplicationStartPoint::Inject(engine::Container& container) {
    _pageOpener = &container.Resolve<PageOpener>();
    _settings = &container.Resolve<platform::SettingsStore>();
}

// With nothing stored, the default of 1 turns sound on; a stored 2 turns it off.
void ApplicationStartPoint::OnCreate() {
    engine::Engine::Current().SetTargetFrameRate(60);
    if (!_settings) throw engine::NullReferenceError("ApplicationStartPoint was not injected");
    // Anything but 1 (0, or a value from elsewhere) means off.
    IsSoundEnabled = _settings->GetInt(VolumeValue, 1) == 1;
}

void ApplicationStartPoint::OnFirstFrame() {
    if (!_pageOpener) throw engine::NullReferenceError("ApplicationStartPoint was not injected");
    _pageOpener->OpenIfHasConnection(Page::StartLoading);
}

}  // namespace app
