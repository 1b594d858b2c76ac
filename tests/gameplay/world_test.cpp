// The behaviours that move, turn or react in the world: player movement, the chasing enemy,
// the sun, the hazard and bonus trigger volumes.
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/bonus_pickup.h"
#include "gameplay/day_night_cycle.h"
#include "gameplay/enemy_ai.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/health_system.h"
#include "gameplay/light.h"
#include "gameplay/mining_hazard.h"
#include "gameplay/player_movement.h"

namespace app::gameplay_testing {
namespace {

using Lines = std::vector<std::string>;
using engine::Key;

// Compares the components one by one within 1e-4, so a failure shows which axis is off. `what` is
// added to the message, which tells apart the cases of a loop.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

using WorldTest = GameplayTest;

// One frame of 0.25 s at speed 4 gives 4 * 0.25 = 1 unit, so each expected step is a plain unit
// vector. Arrow keys and letters share the same four directions.
TEST_F(WorldTest, MovementFollowsTheAxesAtSpeedTimesFrameTime) {
    auto& player = Object("Player");
    player.AddComponent<PlayerMovement>().speed = 4.0f;
    struct Case {
        Key key;
        glm::vec3 step;
    };
    const Case cases[] = {{Key::Right, {1, 0, 0}}, {Key::D, {1, 0, 0}},  {Key::Left, {-1, 0, 0}},
                          {Key::A, {-1, 0, 0}},    {Key::Up, {0, 0, 1}}, {Key::W, {0, 0, 1}},
                          {Key::Down, {0, 0, -1}}, {Key::S, {0, 0, -1}}};
    for (const auto& c : cases) {
        // Back to the origin before each key, so the expected step can be compared as an absolute
        // position.
        player.SetLocalPosition({0, 0, 0});
        Keys().KeyDown(c.key);
        Frame(0.25);
        Keys().KeyUp(c.key);
        ExpectNear(player.LocalPosition(), c.step, engine::KeyName(c.key));
        // A further frame with the key up must leave the position as it was: movement keeps no
        // momentum.
        Frame(0.25);
        ExpectNear(player.LocalPosition(), c.step, "stops on release");
    }
}

// Each held key moves the full 2 * 0.25 = 0.5 units along its own axis, and the two add up without
// being normalised. Right gives 0.5 along world -z and Up gives 0.5 along world x, hence (0.5, 0,
// -0.5).
TEST_F(WorldTest, MovementIsAlongTheObjectsOwnAxes) {
    auto& player = Object("Player");
    player.AddComponent<PlayerMovement>().speed = 2.0f;
    // Turned a quarter about y: its own x points along world -z, its own z along world x.
    player.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Keys().KeyDown(Key::Right);
    Keys().KeyDown(Key::Up);
    Frame(0.25);
    ExpectNear(player.LocalPosition(), {0.5f, 0, -0.5f});
}

TEST_F(WorldTest, MovementUnderAScaledTurnedParentIsInWorldUnitsAsTheChaseIs) {
    // A parent twice the size and turned a quarter about y, away from the origin.
    auto& holder = Object("Holder");
    holder.SetLocalPosition({10, 0, 0});
    holder.SetLocalScale({2, 2, 2});
    holder.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto& player = Object("Player", &holder);
    player.AddComponent<PlayerMovement>().speed = 2.0f;
    auto& enemy = Object("Enemy", &holder);
    // In the world this is the origin: (0, 0, -5) doubles to (0, 0, -10), the quarter turn makes
    // it (-10, 0, 0), and the parent's position adds 10 on x. The goal is then 110 units off, so
    // the step measured below is a full one and not a landing.
    enemy.SetLocalPosition({0, 0, -5});
    enemy.AddComponent<EnemyAI>().speed = 2.0f;
    auto& goal = Object("Goal");
    goal.SetLocalPosition({110, 0, 0});
    enemy.GetComponent<EnemyAI>()->target = engine::Ref<engine::SceneObject>(goal);
    // The start positions are read in world space before the frame, since the parent's offset and
    // turn make the local ones useless for measuring the distance moved.
    const glm::vec3 playerStart = player.WorldPosition();
    const glm::vec3 enemyStart = enemy.WorldPosition();
    Keys().KeyDown(Key::Up);
    Frame(0.25);
    // Half a world unit each; the player along its own z, which the parent turned to world x.
    EXPECT_NEAR(glm::distance(enemy.WorldPosition(), enemyStart), 0.5f, 1e-4f);
    ExpectNear(player.WorldPosition() - playerStart, {0.5f, 0, 0});
}

// Half time scale turns the 0.2 s frame into 0.1 s, and 5 * 0.1 = 0.5 units. At scale 0 the key is
// still held, yet five more frames must add nothing.
TEST_F(WorldTest, MovementUsesTheScaledFrameTime) {
    auto& player = Object("Player");
    player.AddComponent<PlayerMovement>();  // 5 units a second
    Keys().KeyDown(Key::Right);
    eng.SetTimeScale(0.5);
    Frame(0.2);
    ExpectNear(player.LocalPosition(), {0.5f, 0, 0});
    eng.SetTimeScale(0);
    Frames(5, 0.2);
    ExpectNear(player.LocalPosition(), {0.5f, 0, 0});
}

// The target is a 3-4-5 triangle away, so the direction is (0.6, 0, 0.8) and a step of 0.5 gives
// (0.3, 0, 0.4). Nine steps cover 4.5 units and reach (2.7, 0, 3.6), and the tenth covers the last
// 0.5.
TEST_F(WorldTest, EnemyClosesInAtItsSpeedAndLandsExactlyOnTheTarget) {
    auto& target = Object("Player");
    target.SetLocalPosition({3.0f, 0, 4.0f});  // 5 away
    auto& enemy = Object("Enemy");
    auto& ai = enemy.AddComponent<EnemyAI>();
    ai.target = engine::Ref<engine::SceneObject>(target);
    Frame(0.25);  // speed 2: 0.5 units
    ExpectNear(enemy.WorldPosition(), {0.3f, 0, 0.4f});
    Frames(8, 0.25);
    ExpectNear(enemy.WorldPosition(), {2.7f, 0, 3.6f});
    Frame(0.25);  // about one step left
    ExpectNear(enemy.WorldPosition(), target.WorldPosition());
    Frame(0.25);  // whatever rounding left over is closer than a step: exactly on it
    // Exact equality on purpose: a remainder shorter than a step must end in the target's own
    // position, not in another sum of rounded steps that could swing around it.
    EXPECT_EQ(enemy.WorldPosition(), target.WorldPosition());
    Frame(0.25);
    EXPECT_EQ(enemy.WorldPosition(), target.WorldPosition()) << "stays on it";
}

// The target is about 0.37 units away, while the default speed of 2 gives a step of 0.5 in this
// frame. A full step would overshoot, so the enemy has to take the target's position instead.
TEST_F(WorldTest, EnemyLandsOnATargetCloserThanOneStep) {
    auto& target = Object("Player");
    target.SetLocalPosition({0.1f, 0.2f, -0.3f});
    auto& enemy = Object("Enemy");
    enemy.AddComponent<EnemyAI>().target = engine::Ref<engine::SceneObject>(target);
    Frame(0.25);
    EXPECT_EQ(enemy.WorldPosition(), target.WorldPosition());
}

// The speed of 4 over 0.25 s at half time scale gives 0.5 units along z. The holder is only moved,
// not turned or scaled, so the local position shows the same step without the holder's 10 on x.
TEST_F(WorldTest, EnemyUsesScaledTimeWorldPositionsAndIgnoresAMissingTarget) {
    auto& holder = Object("Holder");
    holder.SetLocalPosition({10, 0, 0});
    auto& target = Object("Player");
    target.SetLocalPosition({10, 0, 10});
    auto& enemy = Object("Enemy", &holder);
    auto& ai = enemy.AddComponent<EnemyAI>();
    ai.speed = 4.0f;
    ai.target = engine::Ref<engine::SceneObject>(target);
    eng.SetTimeScale(0.5);
    Frame(0.25);
    ExpectNear(enemy.WorldPosition(), {10, 0, 0.5f});
    ExpectNear(enemy.LocalPosition(), {0, 0, 0.5f});
    eng.SetTimeScale(0);
    Frames(3, 0.25);
    ExpectNear(enemy.WorldPosition(), {10, 0, 0.5f});
    // Time must run again before the target goes, or the enemy would stand still because of the
    // scale and the last check would prove nothing.
    eng.SetTimeScale(1);
    // The component still holds its reference to the destroyed object. The following frames must
    // neither move the enemy nor report an error.
    Scene().Destroy(target);
    Frames(3, 0.25);
    ExpectNear(enemy.WorldPosition(), {10, 0, 0.5f});
    EXPECT_TRUE(errors.empty());
}

// A sun with a light and a day of 20 s, so a frame of 0.25 s turns it by 4.5 degrees. The members
// are initialised in the order they are declared: the object has to exist before its components
// are added, and the light is there before the cycle.
class SunTest : public GameplayTest {
  protected:
    void SetUp() override { cycle.dayLength = 20.0f; }
    // Where the sun's forward axis points.
    glm::vec3 Facing() const { return sun.WorldRotation() * glm::vec3(0, 0, 1); }

    engine::SceneObject& sun = Object("Sun");
    Light& light = sun.AddComponent<Light>();
    DayNightCycle& cycle = sun.AddComponent<DayNightCycle>();
};

// The angle is the share of the day passed times 360, wrapped to start again after a whole day:
// 2.5 s of 20 give 45 degrees, and 25 s give 90, the same as 5 s. The frames below then check the
// same quarters on the object itself.
TEST_F(SunTest, TurnsOnceAboutXPerDayLength) {
    struct Case {
        double seconds;
        float angle;
    };
    const Case cases[] = {{0, 0}, {5, 90}, {10, 180}, {15, 270}, {20, 0}, {25, 90}, {2.5, 45}};
    for (const auto& c : cases) {
        EXPECT_NEAR(DayNightCycle::AngleAt(c.seconds, 20.0f), c.angle, 1e-3f) << c.seconds;
    }
    // 0.25 s steps reach 5 s after 20 frames.
    Frames(20, 0.25);
    // The test never assigns this reference, so the component must have found the light on its own
    // object by now.
    EXPECT_EQ(cycle.sun.Get(), &light);
    ExpectNear(Facing(), {0, -1, 0}, "noon: straight down");
    EXPECT_NEAR(light.Elevation(), 1.0f, 1e-4f);
    Frames(20, 0.25);
    ExpectNear(Facing(), {0, 0, -1}, "dusk");
    Frames(20, 0.25);
    ExpectNear(Facing(), {0, 1, 0}, "midnight");
    // Compared exactly: with the light pointing straight up the elevation is zero, not a negative
    // number.
    EXPECT_EQ(light.Elevation(), 0.0f);
    Frames(20, 0.25);
    ExpectNear(Facing(), {0, 0, 1}, "a whole day");
}

// Twenty frames of 0.25 s make 5 s, a quarter of the day, and the sun reaches noon although scaled
// time stands still.
TEST_F(SunTest, FollowsTheRunningTimeWhateverTheTimeScale) {
    eng.SetTimeScale(0);
    Frames(20, 0.25);
    ExpectNear(Facing(), {0, -1, 0});
}

// 1e7 + 5 seconds is 500000 days and a quarter, so the angle must be 90 again. Precision matters
// at this size: a float near 1e7 holds only whole seconds, and one second is 18 degrees of this
// day.
TEST_F(SunTest, KeepsItsAngleInAVeryLongRun) {
    clock.Advance(1e7);  // 500000 whole days
    Frame(0.25);
    EXPECT_NEAR(DayNightCycle::AngleAt(1e7 + 5.0, 20.0f), 90.0f, 1e-3f);
}

TEST_F(SunTest, UnderARotatedParentTheWorldRotationIsSet) {
    auto& parent = Object("Sky");
    parent.SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    sun.SetParent(&parent);
    Frames(20, 0.25);
    ExpectNear(Facing(), {0, -1, 0});
}

// A share of a zero-length day can't be computed, so the rotation must stay exactly the identity
// (w is the first argument) and no error may be reported.
TEST_F(SunTest, DayOfNoLengthLeavesTheSunWhereItIs) {
    cycle.dayLength = 0;
    Frames(3, 0.25);
    EXPECT_EQ(sun.LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(errors.empty());
}

// Based on the plain fixture because the sun fixture adds a light. The lamp's light must not be
// picked up in its place, and three frames must give three reports: the component keeps running
// after a failure.
TEST_F(WorldTest, SunWithoutALightReportsNullReferenceEveryFrame) {
    auto& cycle = Object("Sun").AddComponent<DayNightCycle>();
    Object("Lamp").AddComponent<Light>();  // not on its object
    Frames(3, 0.25);
    EXPECT_FALSE(cycle.sun);
    EXPECT_EQ(NullReferences(errors), 3);
}

class TriggerTest : public GameplayTest {
  protected:
    // The player (with the body that makes overlaps report) walks into `volume`.
    void WalkIn(engine::SceneObject& walker) {
        // Places the walker at the origin, where the tests put their volumes, and runs the one
        // frame in which the overlap is noticed.
        walker.SetLocalPosition({0, 0, 0});
        Frame();
    }
    // Starts five units away from the origin, so a volume there is met only once WalkIn moves the
    // walker. The tag is the part the hazard and the bonus decide on.
    engine::SceneObject& Walker(const std::string& tag) {
        return Volume("Walker-" + tag, {5, 0, 0}, false, true, tag);
    }
};

// Two entries at 15 each take health from 100 to 70. The expected log also fixes the order within
// a hit: the new health is logged before the hit itself.
TEST_F(TriggerTest, HazardHurtsThePlayerOnEveryEntryOnly) {
    auto& player = Walker("Player");
    auto& health = player.AddComponent<HealthSystem>();
    auto& hazard = Volume("Gas", {0, 0, 0}, true, false);
    auto& h = hazard.AddComponent<MiningHazard>();
    h.damage = 15;
    h.hazardType = "Gas Leak";
    Frame();
    WalkIn(player);
    Frames(3);  // staying inside is no new entry
    // Stepping out and running a frame ends the overlap; without it the next WalkIn would be more
    // staying inside.
    player.SetLocalPosition({5, 0, 0});
    Frame();
    WalkIn(player);
    EXPECT_EQ(health.currentHealth, 70);
    EXPECT_EQ(Info(), (Lines{"Health: 85", "Hit by Gas Leak", "Health: 70", "Hit by Gas Leak"}));
}

// The tag must match exactly, so a lower-case first letter or a trailing space isn't the player.
// The scene has a health component so that a wrongly triggered hazard would leave a line in the
// log.
TEST_F(TriggerTest, HazardAndBonusIgnoreEverythingButThePlayer) {
    Object("Health").AddComponent<HealthSystem>();
    Volume("Gas", {0, 0, 0}, true, false).AddComponent<MiningHazard>().hazardType = "Gas";
    auto& bonus = Volume("Gem", {0, 0, 0}, true, false);
    bonus.AddComponent<BonusPickup>().bonusType = "Gem";
    Frame();
    for (const char* tag : {"Untagged", "Enemy", "player", "Player "}) WalkIn(Walker(tag));
    EXPECT_TRUE(Info().empty());
    EXPECT_TRUE(bonus.IsLive());
}

// The failure comes before the hit is logged, so one null reference is reported and the log stays
// empty.
TEST_F(TriggerTest, HazardWithoutHealthReportsAndLogsNoHit) {
    auto& player = Walker("Player");
    Volume("Gas", {0, 0, 0}, true, false).AddComponent<MiningHazard>().hazardType = "Gas";
    Frame();
    WalkIn(player);
    EXPECT_EQ(NullReferences(errors), 1);
    EXPECT_TRUE(Info().empty());
}

// Damage goes to the health component found first in the scene, even when the player carries one
// of its own. The default damage of 10 takes the first from 100 to 90.
TEST_F(TriggerTest, HazardHurtsTheFirstHealthInTheScene) {
    auto& first = Object("First").AddComponent<HealthSystem>();
    auto& player = Walker("Player");
    auto& own = player.AddComponent<HealthSystem>();
    Volume("Rock", {0, 0, 0}, true, false).AddComponent<MiningHazard>().hazardType = "Rockfall";
    Frame();
    WalkIn(player);
    EXPECT_EQ(first.currentHealth, 90);
    EXPECT_EQ(own.currentHealth, 100);
}

TEST_F(TriggerTest, BonusIsPickedUpOnceAndDisappears) {
    auto& player = Walker("Player");
    // A second collider on the player enters in the same step.
    auto& second = player.AddComponent<engine::BoxCollider>();
    second.size = {2, 2, 2};
    auto& bonus = Volume("Gem", {0, 0, 0}, true, false);
    bonus.AddComponent<BonusPickup>().bonusType = "Speed Gem";
    Frame();
    WalkIn(player);
    // Gone after the frame of the entry. Two colliders entered in it, so the single log line below
    // shows that the second entry was ignored.
    EXPECT_FALSE(bonus.IsAlive());
    Frames(2);
    EXPECT_EQ(Info(), (Lines{"Picked up bonus: Speed Gem"}));
}

}  // namespace
}  // namespace app::gameplay_testing
