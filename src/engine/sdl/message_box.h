#pragma once

#include <string>

namespace engine {

// Shows `message` in a small window of its own with one button, and waits until it is closed.
// Needs no window of the app's and works before the video subsystem is started. False when it
// could not be shown (no display to show it on); the reason is logged.
bool ShowErrorMessageBox(const std::string& title, const std::string& message);

}  // namespace engine
