// What a killed enemy pays, and how the coins and orbs reach the HUD.
#include <map>

#include "game/core/ObjectPooling.h"
#include "game/progression/ExperienceOrb.h"
#include "game/progression/FlyCoin.h"
#include "game/progression/ResultPanel.h"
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

// Only the very first level (first chapter, first level) collects its wheel by itself;
// the first levels of the later chapters, and the first chapter's later levels, offer
// "No thanks" and the claim.
TEST_F(GameScene, OnlyTheFirstChaptersFirstLevelCollectsTheWheelByItself) {
  Boot();
  struct Case {
    int chapter, level, global;
    bool collectsByItself;
  } cases[] = {{0, 0, 0, true}, {1, 0, 10, false}, {2, 0, 20, false}, {0, 1, 1, false}};
  game::ResultPanel* rp = ui()->resultPanel;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapter) + "_" + std::to_string(c.level));
    lc()->currentChapter = c.chapter;
    lc()->currentLevel = c.level;
    lc()->currentGlobalLevel = c.global;
    gc()->collectMoneyCount = 100;
    rp->gameObject()->SetActive(true);
    rp->Result(game::ResultGameType::Win);
    Seconds(4);
    EXPECT_EQ(Visible("NextButton"), c.collectsByItself);
    EXPECT_EQ(Visible("NoThanksButton"), !c.collectsByItself);
    EXPECT_EQ(Visible("ClaimButton"), !c.collectsByItself);
    EXPECT_EQ(rp->isCollected, c.collectsByItself);
    rp->gameObject()->SetActive(false);
  }
}

// A copy is free when it is inactive in the hierarchy, also one switched on under a parent
// that is off; when every copy is in use the entry grows by exactly one copy per request.
TEST_F(GameScene, ThePoolHandsOutCopiesInactiveInTheHierarchyAndGrowsByOne) {
  Boot();
  auto* pool = game::ObjectPooling::Instante();
  const game::ObjectToPool* entry = pool->FindEntry("FlyCoin");
  ASSERT_NE(entry, nullptr);
  const size_t copies = entry->allObjects.size();
  ASSERT_GE(copies, 2u);
  engine::GameObject* closedParent = world->CreateGameObject("ClosedParent", nullptr, false);
  engine::GameObject* underClosed = entry->allObjects.back();
  for (engine::GameObject* copy : entry->allObjects) copy->SetActive(true);
  underClosed->transform().SetParent(&closedParent->transform(), false);
  ASSERT_TRUE(underClosed->activeSelf());
  ASSERT_FALSE(underClosed->activeInHierarchy());

  EXPECT_EQ(pool->GetObject("FlyCoin", true), underClosed);
  EXPECT_EQ(entry->allObjects.size(), copies);

  closedParent->SetActive(true);  // now every copy is in use
  engine::GameObject* grown = pool->GetObject("FlyCoin", true);
  EXPECT_EQ(entry->allObjects.size(), copies + 1);
  EXPECT_EQ(grown, entry->allObjects.back());
  EXPECT_TRUE(grown->activeInHierarchy());
  pool->GetObject("FlyCoin", false);
  EXPECT_EQ(entry->allObjects.size(), copies + 2);
  EXPECT_FALSE(entry->allObjects.back()->activeSelf());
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
