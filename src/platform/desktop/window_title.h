#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Localization;

// Keeps the window's title the app's name (UI/AppTitle) in the chosen language: set by
// Refresh once the string tables are read, and again on every change of language.
class WindowTitle {
  public:
    using Setter = std::function<void(const std::string& title)>;
    // `localization` must outlive this object.
    WindowTitle(Localization& localization, Setter set);
    ~WindowTitle();
    WindowTitle(const WindowTitle&) = delete;
    WindowTitle& operator=(const WindowTitle&) = delete;

    // Sets the title when the tables are read (before that there is no name to show).
    void Refresh();

  private:
    Localization& localization_;
    Setter set_;
    std::uint64_t listener_ = 0;
};

}  // namespace platform
