/*
 * Adds up experience and turns a reached threshold into one level; the threshold itself stays the
 * same from level to level.
 */
#include "gameplay/level_progression.h"

#include <string>

#include "engine/log.h"
#include "engine/type_registry.h"
#include "gameplay/saturating.h"

namespace app {

void LevelProgression::Describe(engine::TypeDescription<LevelProgression>& d) {
    d.Field("level", &LevelProgression::level)
        .Field("experience", &LevelProgression::experience)
        .Field("experienceToNextLevel", &LevelProgression::experienceToNextLevel);
}

void LevelProgression::GainExperience(std::int32_t amount) {
    experience = SaturatingAdd(experience, amount);
    if (experience < experienceToNextLevel) return;
    level = SaturatingAdd(level, 1);
    // With 90 of 100, gaining 45 makes 135: one level up, and counting restarts at 0, not 35.
    experience = 0;
    engine::Log::Info("Level up! Current level: " + std::to_string(level));
}

}  // namespace app
