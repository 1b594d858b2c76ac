/*
 * Keeps one unlocked flag beside each achievement name and logs a name when its flag first turns
 * true. The two lists are matched by index.
 */
#include "gameplay/achievement_system.h"

#include "common/wiring.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/type_registry.h"

namespace app {

void AchievementSystem::Describe(engine::TypeDescription<AchievementSystem>& d) {
    d.Field("achievements", &AchievementSystem::achievements);
}

// Sizes the flags to the names and clears them all, so earlier unlocks are dropped.
void AchievementSystem::OnFirstFrame() {
    unlockedAchievements.assign(achievements.size(), false);
}

void AchievementSystem::UnlockAchievement(int index) {
    ReportEscapes([&] {
        if (index < 0 || static_cast<std::size_t>(index) >= achievements.size()) return;
        const auto i = static_cast<std::size_t>(index);
        // Before the first frame (or after names were added) there is no flag to read.
        if (i >= unlockedAchievements.size()) {
            // With three names but two flags, index 2 passes the range check and throws here.
            throw engine::NullReferenceError("AchievementSystem has no flag for achievement " +
                                             std::to_string(index));
        }
        if (unlockedAchievements[i]) return;
        unlockedAchievements[i] = true;
        engine::Log::Info("Achievement Unlocked: " + achievements[i]);
    });
}

}  // namespace app
