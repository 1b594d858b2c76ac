// The counting behaviours: energy, health, tool wear, levels, coins, resources, inventory,
// achievements and the talking character.
#include <limits>
#include <string>
#include <vector>

#include "gameplay/achievement_system.h"
#include "gameplay/energy_system.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/health_system.h"
#include "gameplay/inventory.h"
#include "gameplay/level_progression.h"
#include "gameplay/npc_interaction.h"
#include "gameplay/resource_manager.h"
#include "gameplay/shop_system.h"
#include "gameplay/tool_durability.h"

namespace app::gameplay_testing {
namespace {

using Lines = std::vector<std::string>;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

using CountersTest = GameplayTest;

// A stroke costs 10, so 25 goes to 15 and then 5. The third stroke is refused because 5 is less
// than the cost, and a refusal takes nothing. The maximum is set before the first frame because
// that frame copies it into the energy.
TEST_F(CountersTest, EnergyIsFullOnTheFirstFrameAndSpentPerStroke) {
    auto& e = Object("Player").AddComponent<EnergySystem>();
    e.maxEnergy = 25;
    Frame();
    EXPECT_EQ(e.energy, 25);
    EXPECT_TRUE(e.UseEnergy());
    EXPECT_TRUE(e.UseEnergy());
    EXPECT_FALSE(e.UseEnergy());
    EXPECT_EQ(e.energy, 5);
    EXPECT_EQ(Info(), (Lines{"Energy used. Remaining: 15", "Energy used. Remaining: 5",
                             "Not enough energy."}));
}

// The cost check lets equality through: 10 covers a stroke of 10 and leaves 0, and only the next
// stroke is refused.
TEST_F(CountersTest, EnergyWithExactlyTheCostLeftSucceedsAndLeavesZero) {
    auto& e = Object("Player").AddComponent<EnergySystem>();
    Frame();
    e.energy = 10;
    EXPECT_TRUE(e.UseEnergy());
    EXPECT_EQ(e.energy, 0);
    EXPECT_FALSE(e.UseEnergy());
    EXPECT_EQ(Info(), (Lines{"Energy used. Remaining: 0", "Not enough energy."}));
}

// 40 + 25 is 65, and 65 + 1000 is cut to the default maximum of 100. A recharge that adds nothing
// because the energy is already full still logs its line.
TEST_F(CountersTest, RechargeNeverGoesAboveTheMaximum) {
    auto& e = Object("Player").AddComponent<EnergySystem>();
    Frame();
    e.energy = 40;
    e.RechargeEnergy(25);
    e.RechargeEnergy(1000);
    e.RechargeEnergy(kMax);  // would overflow a plain sum
    EXPECT_EQ(e.energy, 100);
    EXPECT_EQ(Info(), (Lines{"Energy recharged. Current: 65", "Energy recharged. Current: 100",
                             "Energy recharged. Current: 100"}));
}

// Health is not held at zero: 25 falls to 15, 0, -10 and -20. Reaching exactly 0 already counts as
// death, and each later hit logs the death line again after its health line.
TEST_F(CountersTest, HealthKeepsFallingBelowZeroAndReportsDeathOnEveryHit) {
    auto& h = Object("Player").AddComponent<HealthSystem>();
    h.maxHealth = 25;
    Frame();
    EXPECT_EQ(h.currentHealth, 25);
    h.TakeDamage(10);
    h.TakeDamage(15);
    h.TakeDamage(10);
    h.TakeDamage(10);
    EXPECT_EQ(h.currentHealth, -20);
    EXPECT_EQ(Info(), (Lines{"Health: 15", "Health: 0", "Player is dead.", "Health: -10",
                             "Player is dead.", "Health: -20", "Player is dead."}));
}

// Taking 10 from kMin + 5 would pass the lower end by 5, so the result stops at kMin. Negative
// damage adds health, and from there 20 more gives kMin + 20.
TEST_F(CountersTest, HealthStopsAtTheEndOfTheRange) {
    auto& h = Object("Player").AddComponent<HealthSystem>();
    Frame();
    h.currentHealth = kMin + 5;
    h.TakeDamage(10);
    EXPECT_EQ(h.currentHealth, kMin);
    h.TakeDamage(-20);  // a heal
    EXPECT_EQ(h.currentHealth, kMin + 20);
}

// Two uses take the durability from 2 to 1 to 0. The use that reaches 0 still counts as a normal
// one; the broken line comes only from uses that start at 0, and those leave the counter alone.
TEST_F(CountersTest, ToolWearsDownToBrokenAndStaysBroken) {
    auto& t = Object("Pick").AddComponent<ToolDurability>();
    t.maxDurability = 2;
    Frame();
    EXPECT_EQ(t.currentDurability, 2);
    t.UseTool();
    t.UseTool();
    t.UseTool();
    t.UseTool();
    EXPECT_EQ(t.currentDurability, 0);
    EXPECT_EQ(Info(),
              (Lines{"Tool used. Remaining durability: 1", "Tool used. Remaining durability: 0",
                     "Tool is broken!", "Tool is broken!"}));
}

// With the default threshold of 100, a gain of 250 gives one level and resets experience to 0,
// rather than giving two levels with 50 left over. The 99 and 1 that follow show that the
// threshold is met at exactly 100 and is still 100 at level 2.
TEST_F(CountersTest, ExperienceRaisesOneLevelAndDropsTheExcess) {
    auto& l = Object("Player").AddComponent<LevelProgression>();
    l.GainExperience(250);
    EXPECT_EQ(l.level, 2);
    EXPECT_EQ(l.experience, 0);
    l.GainExperience(99);
    EXPECT_EQ(l.level, 2);
    EXPECT_EQ(l.experience, 99);
    l.GainExperience(1);
    EXPECT_EQ(l.level, 3);
    EXPECT_EQ(Info(), (Lines{"Level up! Current level: 2", "Level up! Current level: 3"}));
}

// kMax - 1 plus kMax is cut to kMax, which equals the threshold and so still raises the level from
// 1 to 2. In the second half the level is already at kMax, and one more level-up must leave it
// there instead of wrapping to a negative number.
TEST_F(CountersTest, ExperienceAndLevelStopAtTheEndOfTheRange) {
    auto& l = Object("Player").AddComponent<LevelProgression>();
    l.experienceToNextLevel = kMax;
    l.experience = kMax - 1;
    l.GainExperience(kMax);
    EXPECT_EQ(l.level, 2) << "a saturated sum still reaches the threshold";
    EXPECT_EQ(l.experience, 0);
    l.level = kMax;
    l.experienceToNextLevel = 1;
    l.GainExperience(1);
    EXPECT_EQ(l.level, kMax);
}

// 30 pays for the first item and leaves 10. The second price of 20 is refused without touching the
// coins, so the last item can be bought with exactly the 10 that remain.
TEST_F(CountersTest, ShopSpendsCoinsOnlyWhenThereAreEnough) {
    auto& s = Object("Shop").AddComponent<ShopSystem>();
    s.playerCoins = 30;
    s.BuyItem(20);
    s.BuyItem(20);
    s.BuyItem(10);
    EXPECT_EQ(s.playerCoins, 0);
    EXPECT_EQ(Info(),
              (Lines{"Item purchased. Remaining coins: 10", "Not enough coins to buy this item.",
                     "Item purchased. Remaining coins: 0"}));
}

// A negative price adds coins. Here kMax - 1 plus 10 would go 9 past the range, so the coins stop
// at kMax, and the log line shows that stored value.
TEST_F(CountersTest, ShopCoinsStopAtTheEndOfTheRange) {
    auto& s = Object("Shop").AddComponent<ShopSystem>();
    s.playerCoins = kMax - 1;
    s.BuyItem(-10);  // a refund
    EXPECT_EQ(s.playerCoins, kMax);
    EXPECT_EQ(Info(), (Lines{"Item purchased. Remaining coins: 2147483647"}));
}

// Only the exact, lower-case names change a counter. "gold", "Wood" and the empty name are logged
// like the others but leave both totals as they were.
TEST_F(CountersTest, ResourcesCountWoodAndStoneAndLogEveryType) {
    auto& r = Object("Camp").AddComponent<ResourceManager>();
    // The wood and stone columns hold the running totals after the row, not the row's own change.
    struct Case {
        const char* type;
        std::int32_t amount;
        std::int32_t wood, stone;
        const char* line;
    };
    // The rows share one ResourceManager, so their order matters: wood is 5 after the first row
    // and 3 after the last, which collects -2. A row put in between shifts the expected totals of
    // those below it.
    const Case cases[] = {
        {"wood", 5, 5, 0, "wood collected: 5"}, {"stone", 3, 5, 3, "stone collected: 3"},
        {"gold", 7, 5, 3, "gold collected: 7"}, {"Wood", 2, 5, 3, "Wood collected: 2"},
        {"", 1, 5, 3, " collected: 1"},         {"wood", -2, 3, 3, "wood collected: -2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each row so that Info() holds just the line of the current call.
        ClearLog();
        r.CollectResource(c.type, c.amount);
        EXPECT_EQ(r.wood, c.wood);
        EXPECT_EQ(r.stone, c.stone);
        EXPECT_EQ(Info(), Lines{c.line});
    }
    r.wood = kMax;
    r.CollectResource("wood", 1);
    EXPECT_EQ(r.wood, kMax);
}

// The first frame makes maxSlots slots filled with 0, so the size has to be set before Frame(). A
// 0 marks a free slot; once 7 and 9 have taken both, the next item is refused and the list stays
// as it is.
TEST_F(CountersTest, InventoryFillsTheFirstEmptySlot) {
    auto& inv = Object("Bag").AddComponent<Inventory>();
    inv.maxSlots = 2;
    Frame();
    EXPECT_EQ(inv.items, (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(inv.AddItem(7));
    EXPECT_TRUE(inv.AddItem(9));
    EXPECT_FALSE(inv.AddItem(11));
    EXPECT_EQ(inv.items, (std::vector<std::int32_t>{7, 9}));
    EXPECT_EQ(Info(), (Lines{"Item added: 7", "Item added: 9", "Inventory Full"}));
}

// Item 0 is stored as the same value that marks a free slot. The call returns true and logs, yet
// slot 0 still looks empty, so item 4 goes there and not into slot 1.
TEST_F(CountersTest, AddingItemZeroSucceedsButLeavesTheSlotEmpty) {
    auto& inv = Object("Bag").AddComponent<Inventory>();
    inv.maxSlots = 3;
    Frame();
    EXPECT_TRUE(inv.AddItem(0));
    EXPECT_TRUE(inv.AddItem(4));
    EXPECT_EQ(inv.items, (std::vector<std::int32_t>{4, 0, 0})) << "4 went into the same slot";
    EXPECT_EQ(Info(), (Lines{"Item added: 0", "Item added: 4"}));
}

// Until the first frame there are no slots, whatever maxSlots says. The call returns false and
// reports one error that begins with "IndexError", and it does not log "Inventory Full".
TEST_F(CountersTest, InventoryBeforeItsFirstFrameReportsAndRefuses) {
    auto& inv = Object("Bag").AddComponent<Inventory>();
    EXPECT_FALSE(inv.AddItem(3));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("IndexError", 0), 0u) << errors[0];
    EXPECT_TRUE(Info().empty());
}

// The first frame makes one false flag for each name, so the names are set before it.
TEST_F(CountersTest, AchievementsUnlockOnceAndIgnoreIndicesOutOfRange) {
    auto& a = Object("Progress").AddComponent<AchievementSystem>();
    a.achievements = {"First Ore", "Rich"};
    Frame();
    EXPECT_EQ(a.unlockedAchievements, (std::vector<bool>{false, false}));
    // The second 1 is silent because that flag is already set. -1 and 2 are the nearest indices
    // outside a list of two, and they are passed over without a log line or an error. The final 0
    // shows that valid calls still work afterwards.
    for (int index : {1, 1, -1, 2, 100, 0}) a.UnlockAchievement(index);
    EXPECT_EQ(a.unlockedAchievements, (std::vector<bool>{true, true}));
    EXPECT_EQ(Info(), (Lines{"Achievement Unlocked: Rich", "Achievement Unlocked: First Ore"}));
    EXPECT_TRUE(errors.empty());
}

// The flags do not exist before the first frame, so the early call ends in one reported null
// reference and unlocks nothing. The same call succeeds after Frame(), which shows that the early
// failure leaves no mark on the component.
TEST_F(CountersTest, AchievementBeforeItsFirstFrameReportsNullReference) {
    auto& a = Object("Progress").AddComponent<AchievementSystem>();
    a.achievements = {"First Ore"};
    a.UnlockAchievement(0);
    EXPECT_EQ(NullReferences(errors), 1);
    EXPECT_TRUE(Info().empty());
    Frame();
    a.UnlockAchievement(0);
    EXPECT_EQ(Info(), (Lines{"Achievement Unlocked: First Ore"}));
}

TEST_F(CountersTest, CharacterSaysWhoIsTalking) {
    auto& npc = Object("Smith").AddComponent<NPCInteraction>();
    npc.npcName = "Old Greta";
    npc.Interact();
    EXPECT_EQ(Info(), (Lines{"Talking to Old Greta"}));
}

}  // namespace
}  // namespace app::gameplay_testing
