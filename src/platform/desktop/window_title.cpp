/*
 * Passes the localized title to a setter at construction and on each locale change.
 */
#include "platform/desktop/window_title.h"

#include <utility>

#include "platform/localization.h"

namespace platform {

WindowTitle::WindowTitle(Localization& localization, Setter set)
    : localization_(localization), set_(std::move(set)) {
    listener_ = localization_.AddLocaleChangedListener([this](const Locale&) { Refresh(); });
    Refresh();
}

WindowTitle::~WindowTitle() {
    // The listener captures `this`, so it must be gone before the object is.
    localization_.RemoveLocaleChangedListener(listener_);
}

void WindowTitle::Refresh() {
    if (!localization_.IsInitialized() || !set_) return;
    set_(localization_.Get("UI", "AppTitle"));
}

}  // namespace platform
