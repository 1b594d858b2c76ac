#pragma once

#include <string>
#include <vector>

namespace platform {

class JavaAppCalls;

// The device's language from the app's configuration, for the localisation's choice of its
// start language (DesktopLocalization::SystemLocales).
class JavaSystemLocale {
  public:
    explicit JavaSystemLocale(JavaAppCalls& calls) : calls_(calls) {}
    // The one language the configuration names ("ru-RU"); none when it names none or cannot
    // be asked (logged).
    std::vector<std::string> PreferredLocales() const;

  private:
    JavaAppCalls& calls_;
};

}  // namespace platform
