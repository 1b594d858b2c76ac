/*
 * Reports a start failure on the given stream and then, if a display is expected, in a message
 * box.
 */
#include "platform/desktop/start_failure_notice.h"

#include <cstdlib>

#include "engine/sdl/message_box.h"

namespace platform {

// An empty `box` is replaced here, so Report can call box_ unchecked.
StartFailureNotice::StartFailureNotice(bool headless, MessageBox box)
    : headless_(headless), box_(box ? std::move(box) : MessageBox(engine::ShowErrorMessageBox)) {}

bool StartFailureNotice::WithoutDisplay(bool headless) {
    if (headless) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    return name == "dummy" || name == "offscreen";
}

void StartFailureNotice::Report(const std::string& reason, std::ostream& err) const {
    // Flushed first, as the box may block until it is closed.
    err << "addon-installer: " << reason << "\n" << std::flush;
    if (WithoutDisplay(headless_)) return;
    box_(kTitle, reason);
}

}  // namespace platform
