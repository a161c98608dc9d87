// What a killed enemy pays, and how the coins and orbs reach the HUD.
#include <map>

#include "game/core/ObjectPooling.h"
#include "game/progression/ExperienceOrb.h"
#include "game/progression/FlyCoin.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

// Runs the kill test once per seed: the test parameter is handed out through `Seed()`, so the
// payout ranges are checked against several sets of random draws.
class Rewards : public GameScene, public ::testing::WithParamInterface<uint64_t> {
 protected:
  uint64_t Seed() const override { return GetParam(); }
  // Counts the pool entry's copies that are in play. `allObjects` also holds copies resting in the
  // pool, so the active check is what keeps earlier or unused ones out of the count.
  template <class T>
  int ActiveOf(const char* name) {
    int n = 0;
    for (engine::GameObject* go : game::ObjectPooling::Instante()->FindEntry(name)->allObjects)
      if (go->activeInHierarchy() && go->GetComponent<T>()) ++n;
    return n;
  }
};

TEST_P(Rewards, LevelOneKillInChapterOnePaysWithinItsRanges) {
  Boot();
  game::Entity* enemy = gc()->enemyArmy.at(0);
  ASSERT_EQ(enemy->entityLevel, 1);
  // Taken before the kill, because the checks below compare differences and not totals.
  int32_t money = gc()->moneyCount, visible = gc()->moneyCountVisible, experience = plc()->currentExperience;
  gc()->KillEnemy(enemy);
  int32_t coins = gc()->moneyCount - money;
  EXPECT_GE(coins, 50);
  EXPECT_LE(coins, 73);
  EXPECT_EQ(gc()->collectMoneyCount, coins);
  EXPECT_EQ(gc()->moneyCountVisible, visible);  // rises only as coins land
  int flyingCoins = ActiveOf<game::FlyCoin>("FlyCoin");
  EXPECT_GE(flyingCoins, 5);
  EXPECT_LE(flyingCoins, 9);
  EXPECT_GE(plc()->flyingOrbs, 3);
  EXPECT_LE(plc()->flyingOrbs, 5);
  EXPECT_EQ(ActiveOf<game::ExperienceOrb>("ExperienceOrb"), plc()->flyingOrbs);
  // Both conditions are needed: orbs and coins land separately, and the experience and money text
  // checked below are final only when both are in.
  ASSERT_TRUE(Until([&] { return plc()->flyingOrbs == 0 && gc()->moneyCountVisible == gc()->moneyCount; }, 10));
  int32_t gained = plc()->currentExperience - experience;
  EXPECT_GE(gained, 50);
  EXPECT_LE(gained, 73);
  EXPECT_EQ(ActiveOf<game::FlyCoin>("FlyCoin"), 0);
  EXPECT_EQ(ui()->moneyText->text, std::to_string(gc()->moneyCount));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Rewards, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

TEST_F(GameScene, TheWheelsCoinsFlyInEqualSharesWithTheRestOnTheLast) {
  Boot();
  lc()->currentLevel = 1;  // past the first level, whose wheel stops by itself
  game::ResultPanel* rp = ui()->resultPanel;
  rp->gameObject()->SetActive(true);
  rp->Result(game::ResultGameType::Win);
  rp->SetNeedleAngle(20);  // x2
  // The wheel's x2 adds this amount once more to `moneyCount`. It flies as 25 coins: 1003 / 25
  // gives 40 each, 24 of them carry 960, and the last takes the remaining 43.
  gc()->collectMoneyCount = 1003;
  int32_t money = gc()->moneyCount;
  rp->Collect();
  EXPECT_EQ(gc()->moneyCount, money + 1003);
  ASSERT_TRUE(Until([&] { return gc()->moneyCountVisible == gc()->moneyCount; }, 10));
  std::map<int32_t, int> shares;
  // The coins have landed by now, so the amounts are read from all pooled copies, active or not; a
  // copy with 0 carried nothing.
  for (engine::GameObject* go : game::ObjectPooling::Instante()->FindEntry("FlyCoin")->allObjects)
    if (int32_t carried = go->GetComponent<game::FlyCoin>()->moneyCount) ++shares[carried];
  EXPECT_EQ(shares, (std::map<int32_t, int>{{40, 24}, {43, 1}}));
}

TEST_F(GameScene, ThePoolRefusesANameItDoesNotHold) {
  Boot();
  EXPECT_EQ(game::ObjectPooling::Instante()->GetObject("DragonLVL1", true), nullptr);
  EXPECT_TRUE(log.Contains("No object: DragonLVL1"));
}

// Each part but the last is an equal share of what is still left, rounded down: 100 / 3 = 33, then
// 67 / 3 = 22, and the last takes 45. With more parts than money, 10 / 25 rounds to 0 and the last
// part carries all 10, so nothing is lost to rounding.
TEST(RewardSplit, LastPartTakesTheRest) {
  EXPECT_EQ(game::SplitReward(100, 3), (std::vector<int32_t>{33, 22, 45}));
  EXPECT_EQ(game::SplitReward(10, 25).back(), 10);
  EXPECT_EQ(game::SplitReward(10, 25).front(), 0);
}

}  // namespace
}  // namespace mftest
