#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace platform {

// Says why the app could not start (a data folder in use or not readable, a bad option): one
// line on the error stream for whoever started it from a terminal, and, where a person may be
// looking at a screen, the same reason in a small window for whoever started it from a menu.
// No window for a headless run (the flag, or SDL's dummy or offscreen video driver), so tests
// and CI never wait on one.
class StartFailureNotice {
  public:
    using MessageBox = std::function<bool(const std::string& title, const std::string& text)>;

    static constexpr const char* kTitle = "Add-on Installer could not start";

    // `box` shows the window (by default SDL's message box).
    explicit StartFailureNotice(bool headless, MessageBox box = {});

    void Report(const std::string& reason, std::ostream& err) const;

    // The flag, else what SDL_VIDEODRIVER names.
    static bool WithoutDisplay(bool headless);

  private:
    bool headless_;
    MessageBox box_;
};

}  // namespace platform
