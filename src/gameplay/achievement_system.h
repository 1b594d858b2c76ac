#pragma once

#include <string>
#include <vector>

#include "engine/describe.h"
#include "engine/scene.h"

namespace app {

// Named achievements, each unlocked at most once.
class AchievementSystem : public engine::Component {
  public:
    std::vector<std::string> achievements;
    // One flag per achievement, made on the first frame.
    std::vector<bool> unlockedAchievements;

    void OnFirstFrame() override;
    // Logs "Achievement Unlocked: <name>" the first time; out-of-range indices do nothing.
    void UnlockAchievement(int index);

    static void Describe(engine::TypeDescription<AchievementSystem>& d);
};

}  // namespace app
