#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Shows the newest log lines in the Text on the same object, newest last.
class LogPanel : public engine::Component {
  public:
    int lineCount = 8;
    // Lines starting with any of these are left out (the tools' own chatter).
    std::vector<std::string> hiddenPrefixes;
    // When any are given, only lines starting with one of them are shown (a notice line).
    std::vector<std::string> shownPrefixes;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    static void Describe(engine::TypeDescription<LogPanel>& d);

    class Sink;

  private:
    std::shared_ptr<Sink> _sink;
    std::uint64_t _shown = 0;
};

}  // namespace app
