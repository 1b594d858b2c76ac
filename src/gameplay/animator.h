#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"

namespace app {

// The smallest animation controller: it records the triggers fired on it, in order, until
// whatever plays the animations takes them.
class Animator : public engine::Component {
  public:
    void SetTrigger(const std::string& name) { _pending.push_back(name); }
    // The triggers fired since the last call, oldest first; the record is emptied.
    std::vector<std::string> TakeTriggers() { return std::exchange(_pending, {}); }
    const std::vector<std::string>& PendingTriggers() const { return _pending; }

  private:
    std::vector<std::string> _pending;
};

}  // namespace app
