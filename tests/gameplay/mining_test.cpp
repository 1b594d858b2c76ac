// The miner and what acts on it: selling, upgrades, the timed boost, the swing animation and
// the mining area.
#include <limits>
#include <string>
#include <vector>

#include "gameplay/animator.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/miner.h"
#include "gameplay/mining_animation.h"
#include "gameplay/mining_area_restriction.h"
#include "gameplay/mining_efficiency_boost.h"
#include "gameplay/ore_seller.h"
#include "gameplay/upgrade_system.h"

namespace app::gameplay_testing {
namespace {

using Lines = std::vector<std::string>;
// The top of the range of the ore count and the price, 2147483647. Tests start at or just below it
// to show that the sums stop there instead of wrapping to a negative number.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

class MiningTest : public GameplayTest {
  protected:
    // Created before the test body runs, so it is the first miner in the scene, the one that
    // sellers and boosts pick up on their own first frame.
    Miner& miner = Object("Player").AddComponent<Miner>();
};

TEST_F(MiningTest, SpaceKeyMinesOncePerPress) {
    Frame();
    Press(engine::Key::Space);
    Frames(3);  // released: nothing more
    // The stroke comes from the key going down, not from its being held. Three held frames add
    // one, which with the earlier press makes 2.
    Keys().KeyDown(engine::Key::Space);
    Frames(3);  // held: one stroke, not one per frame
    Keys().KeyUp(engine::Key::Space);
    Press(engine::Key::A);
    EXPECT_EQ(miner.oreCount, 2);
    EXPECT_EQ(Info(), (Lines{"Ore mined: 1", "Ore mined: 2"}));
}

TEST_F(MiningTest, EachStrokeAddsTheMiningSpeedAndStopsAtTheEndOfTheRange) {
    miner.miningSpeed = 3;
    miner.MineOre();
    miner.MineOre();
    EXPECT_EQ(Info(), (Lines{"Ore mined: 3", "Ore mined: 6"}));
    // One below the limit with a speed of 3 would overflow by 2, so the count has to stop at the
    // limit.
    miner.oreCount = kInt32Max - 1;
    miner.MineOre();
    EXPECT_EQ(miner.oreCount, kInt32Max);
}

TEST_F(MiningTest, SellingReportsThePriceAndEmptiesTheOreWithoutCrediting) {
    auto& seller = Object("Trader").AddComponent<OreSeller>();
    seller.orePrice = 7;
    Frame();
    EXPECT_EQ(seller.miner.Get(), &miner) << "the first miner in the scene";
    // 6 ore at 7 coins make 42. The first sale empties the count, so the second finds nothing to
    // sell.
    miner.oreCount = 6;
    seller.SellOre();
    seller.SellOre();
    // A negative count is treated as no ore and is left as it was, not reset to zero.
    miner.oreCount = -3;
    seller.SellOre();
    EXPECT_EQ(miner.oreCount, -3);
    EXPECT_EQ(Info(), (Lines{"Ore sold for: 42 coins.", "No ore to sell.", "No ore to sell."}));
}

TEST_F(MiningTest, SellingAHugePileReportsTheCappedPrice) {
    auto& seller = Object("Trader").AddComponent<OreSeller>();
    Frame();
    miner.oreCount = kInt32Max;
    seller.SellOre();
    // The price is capped at the largest 32-bit value, and the whole pile still goes.
    EXPECT_EQ(Info(), (Lines{"Ore sold for: 2147483647 coins."}));
    EXPECT_EQ(miner.oreCount, 0);
}

TEST_F(MiningTest, SellerWithoutAMinerReportsNullReference) {
    // The miner must go before the seller's first frame, since that is when the seller looks for
    // one.
    Scene().Destroy(miner.Object());
    auto& seller = Object("Trader").AddComponent<OreSeller>();
    Frame();
    EXPECT_FALSE(seller.miner);
    seller.SellOre();
    EXPECT_EQ(NullReferences(errors), 1);
    // The error comes before anything is logged, so no sale is reported.
    EXPECT_TRUE(Info().empty());
}

TEST_F(MiningTest, UpgradeTradesOreForSpeedOnTheSameObject) {
    auto& upgrade = miner.Object().AddComponent<UpgradeSystem>();
    upgrade.upgradeCost = 10;
    upgrade.miningSpeedBonus = 2;
    Frame();
    miner.oreCount = 15;
    // The first call takes 10 of the 15 ore and raises the speed from 1 to 3. The second finds
    // only 5, refuses and changes nothing.
    upgrade.UpgradeMiningSpeed();
    upgrade.UpgradeMiningSpeed();
    EXPECT_EQ(miner.oreCount, 5);
    EXPECT_EQ(miner.miningSpeed, 3);
    EXPECT_EQ(Info(), (Lines{"Mining speed upgraded!", "Not enough ore to upgrade."}));
}

TEST_F(MiningTest, UpgradeLooksOnlyAtItsOwnObject) {
    auto& upgrade = Object("Elsewhere").AddComponent<UpgradeSystem>();
    Frame();
    // There is plenty of ore, so only the missing miner on the upgrade's own object can stop the
    // purchase.
    miner.oreCount = 100;
    upgrade.UpgradeMiningSpeed();
    EXPECT_EQ(NullReferences(errors), 1);
    EXPECT_EQ(miner.oreCount, 100);
    EXPECT_TRUE(Info().empty());
}

class BoostTest : public MiningTest {
  protected:
    // The boost takes its miner on its first frame, so that frame has to run before a test
    // activates it.
    void SetUp() override {
        boost.boostDuration = 10.0f;
        Frame();
    }
    MiningEfficiencyBoost& boost = Object("Boost").AddComponent<MiningEfficiencyBoost>();
};

TEST_F(BoostTest, UpgradeDuringTheBoostIsHalvedWithItAtTheEnd) {
    auto& upgrade = miner.Object().AddComponent<UpgradeSystem>();
    // A price of zero lets the upgrade succeed without any ore.
    upgrade.upgradeCost = 0;
    Frame();
    boost.ActivateBoost();
    EXPECT_EQ(miner.miningSpeed, 2);
    Frames(20, 0.25);
    // The boost doubled 1 to 2 and the upgrade adds 1. Since the end halves the current speed
    // rather than restoring the old one, 3 becomes 1 and the upgrade is lost.
    upgrade.UpgradeMiningSpeed();
    EXPECT_EQ(miner.miningSpeed, 3);
    Frames(18, 0.25);
    EXPECT_EQ(miner.miningSpeed, 3) << "9.5 s of 10";
    Frames(4, 0.25);
    EXPECT_EQ(miner.miningSpeed, 1) << "3 / 2 truncated";
    EXPECT_TRUE(errors.empty());
}

TEST_F(BoostTest, SeveralBoostsRunAtOnce) {
    boost.ActivateBoost();
    Frames(20, 0.25);
    // The second boost starts 5 s in and doubles 2 to 4. The first ends at 10 s and the second at
    // 15 s, so the checks at 10.5 s and 15.5 s see one halving each.
    boost.ActivateBoost();
    EXPECT_EQ(miner.miningSpeed, 4);
    Frames(22, 0.25);
    EXPECT_EQ(miner.miningSpeed, 2) << "the first one ended";
    Frames(20, 0.25);
    EXPECT_EQ(miner.miningSpeed, 1);
}

TEST_F(BoostTest, HalvingTruncatesTowardZero) {
    struct Case {
        std::int32_t start, during, after;
    };
    // -5 / 2 is -2 toward zero (-3 rounding down); 7 / 2 is 3.
    const Case cases[] = {{-3, -5, -2}, {3, 7, 3}, {0, 1, 0}, {1, -1, 0}};
    for (const auto& c : cases) {
        miner.miningSpeed = c.start;
        boost.ActivateBoost();
        miner.miningSpeed = c.during;
        // 42 frames make 10.5 s, just past the boost's 10 s, so no boost is left running into the
        // next case.
        Frames(42, 0.25);
        EXPECT_EQ(miner.miningSpeed, c.after) << c.start << " -> " << c.during;
    }
}

TEST_F(BoostTest, RunsOnGameTimeAndStandsStillWhileTheGameIsPaused) {
    boost.ActivateBoost();
    eng.SetTimeScale(0);
    // 20 s of real time, twice the boost's length, pass here without using up any of it.
    Frames(80, 0.25);
    EXPECT_EQ(miner.miningSpeed, 2);
    eng.SetTimeScale(0.5);
    Frames(60, 0.25);  // 7.5 s of game time
    EXPECT_EQ(miner.miningSpeed, 2);
    // Another 6 s at half speed add 3 s of game time, 10.5 s in all.
    Frames(24, 0.25);
    EXPECT_EQ(miner.miningSpeed, 1);
}

TEST_F(BoostTest, BoostWithoutAMinerReportsNullReference) {
    auto& lonely = Object("Other").AddComponent<MiningEfficiencyBoost>();
    lonely.ActivateBoost();  // before its first frame: no miner taken yet
    EXPECT_EQ(NullReferences(errors), 1);
    EXPECT_EQ(miner.miningSpeed, 1);
}

TEST_F(BoostTest, MinerGoneBeforeTheEndReportsNullReference) {
    boost.ActivateBoost();
    // The speed is already doubled at this point, so the single error comes from the halving at
    // the end, which no longer finds the miner.
    Scene().Destroy(miner.Object());
    Frames(42, 0.25);
    EXPECT_EQ(NullReferences(errors), 1);
}

TEST_F(MiningTest, SwingFiresTheMineTriggerOnItsOwnController) {
    auto& animator = miner.Object().AddComponent<Animator>();
    auto& animation = miner.Object().AddComponent<MiningAnimation>();
    Frame();
    animation.PlayMiningAnimation();
    animation.PlayMiningAnimation();
    // Two swings give two entries, so repeated triggers are not merged. Taking them also empties
    // the pending list.
    EXPECT_EQ(animator.TakeTriggers(), (Lines{"Mine", "Mine"}));
    EXPECT_TRUE(animator.PendingTriggers().empty());
}

TEST_F(MiningTest, SwingWithoutAControllerReportsNullReference) {
    // An animator on another object must not be used in place of the missing one.
    Object("Other").AddComponent<Animator>();
    auto& animation = miner.Object().AddComponent<MiningAnimation>();
    Frame();
    animation.PlayMiningAnimation();
    EXPECT_EQ(NullReferences(errors), 1);
}

TEST_F(MiningTest, MiningAreaIncludesItsEdge) {
    auto& area = Object("Area").AddComponent<MiningAreaRestriction>();
    area.center = {1, 0, 2};
    area.radius = 5;
    struct Case {
        glm::vec3 position;
        bool inside;
    };
    // The distance is measured in all three axes: {4, 4, 2} is off by 3 and 4, exactly 5 away and
    // inside, while {5, 4, 2} is off by 4 and 4, about 5.66 away and outside.
    const Case cases[] = {
        {{1, 0, 2}, true},      {{6, 0, 2}, true},  {{1, 0, -3}, true},   {{4, 4, 2}, true},
        {{6.01f, 0, 2}, false}, {{5, 4, 2}, false}, {{-10, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(area.IsWithinArea(c.position), c.inside)
            << c.position.x << "," << c.position.y << "," << c.position.z;
    }
    // A radius of zero leaves just the centre point inside.
    area.radius = 0;
    EXPECT_TRUE(area.IsWithinArea({1, 0, 2}));
    EXPECT_FALSE(area.IsWithinArea({1, 0, 2.001f}));
}

}  // namespace
}  // namespace app::gameplay_testing
