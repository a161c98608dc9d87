// Rewarded placements: the request, the pending flag, and the payout when the app regains
// focus, exactly once per started advertisement.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/GameTypes.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/skills/AddSkillButton.h"
#include "game/skills/SkillsController.h"
#include "tests/game/lobby/LobbyScene.h"

namespace {

using game::AdRewardType;
using game::EntityType;

// Fixture over the shared lobby scene. Tests send a request, mostly through ShowAdReward, then
// drive the app's focus by hand, so they decide when the payout may happen.
class RewardDispatchTest : public lobbytest::LobbyScene {
 protected:
  void SetUp() override {
    LobbyScene::SetUp();
    Start();
  }
  // Counts exact matches in the fake ad manager's call record, so a call with another argument
  // would not be counted.
  int Shows() const {
    int n = 0;
    for (const std::string& c : fake->calls) n += c == "ShowRewardedAds(true)";
    return n;
  }
  void Focus(bool on) { world->SetApplicationFocus(on); }
};

TEST_F(RewardDispatchTest, ARequestLogsItsPlacementAndPaysWhenTheFocusComesBackOnce) {
  engine::LogCapture log;
  reward()->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  // front() also requires this to be the first line logged since the capture opened, so nothing
  // may log ahead of it during the request.
  EXPECT_EQ(log.Lines().front(), "Rewarded Load : coin_reward : OpenChest");
  EXPECT_FALSE(gc()->canUseRewardAd);
  EXPECT_TRUE(reward()->takeReward);
  EXPECT_EQ(Shows(), 1);

  Focus(false);
  EXPECT_EQ(gc()->moneyCount, 0);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 1000);
  EXPECT_EQ(gc()->moneyCountVisible, 1000);
  EXPECT_TRUE(gc()->canUseRewardAd);
  EXPECT_FALSE(reward()->takeReward);
  EXPECT_EQ(saves, 1);

  // A later focus change (an interstitial, a trip to the home screen) pays nothing.
  Focus(false);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 1000);
}

TEST_F(RewardDispatchTest, AFocusChangeWithoutARequestPaysNothing) {
  Focus(false);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 0);
  EXPECT_TRUE(gc()->canUseRewardAd);
  EXPECT_EQ(grid()->GetEntityCount(), 0);
}

TEST_F(RewardDispatchTest, TwoRequestsBeforeTheFocusReturnsPayOnlyTheSecondOnce) {
  reward()->ShowAdReward("get_fighter_reward", AdRewardType::BuyFighter);
  // The second request goes through although canUseRewardAd is already false, and its purpose
  // replaces the first.
  reward()->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  Focus(true);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 1000);
  EXPECT_EQ(grid()->GetEntityCount(), 0);
  // The counter reads 1 when unset and goes up by one per chest, so 2 means a single chest payout
  // despite two focus returns.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coinreward_count", 1), 2);
}

TEST_F(RewardDispatchTest, NothingStartsWhileNoAdvertisementIsReady) {
  fake->ready = false;
  engine::LogCapture log;
  reward()->ShowAdReward("wheel_reward", AdRewardType::MoneyWheel);
  EXPECT_TRUE(log.Contains("Rewarded Load : wheel_reward : MoneyWheel"));
  EXPECT_EQ(Shows(), 0);  // not asked to show
  EXPECT_FALSE(reward()->takeReward);
  // takeReward is clear, so this focus return runs no payout, and the payout is what would set
  // canUseRewardAd again.
  Focus(true);
  // The flag stays clear until some later advertisement pays.
  EXPECT_FALSE(gc()->canUseRewardAd);

  fake->ready = true;
  fake->starts = false;  // ready, but the advertisement does not start
  reward()->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  // The show call is made this time, but takeReward depends on the advertisement actually
  // starting, so the focus below still pays nothing.
  EXPECT_EQ(Shows(), 1);
  EXPECT_FALSE(reward()->takeReward);
  Focus(true);
  EXPECT_EQ(gc()->moneyCount, 0);
  EXPECT_FALSE(gc()->canUseRewardAd);
}

TEST_F(RewardDispatchTest, FreeUnitsWithOneFreeSlotAddOneAndWarnForTheSecond) {
  // Leaves one slot empty: the first free Fighter takes it, and the second finds the board at
  // kSlotCount and only logs a warning.
  FillBoard(1);
  reward()->ShowAdReward("get_fighter_reward", AdRewardType::BuyFighter);
  engine::LogCapture log;
  Focus(true);
  EXPECT_EQ(UnitsOnBoard(EntityType::Fighter, 1), 1);
  EXPECT_EQ(grid()->GetEntityCount(), game::MergeGrid::kSlotCount);
  EXPECT_EQ(log.Count("No empty cells to add: FighterLVL1"), 1);
}

TEST_F(RewardDispatchTest, EachUnitPurposePaysTwoLevelOneUnitsOfItsKind) {
  reward()->ShowAdReward("get_archer_reward", AdRewardType::BuyArcher);
  Focus(true);
  EXPECT_EQ(UnitsOnBoard(EntityType::Archer, 1), 2);
  EXPECT_EQ(UnitsOnBoard(EntityType::Fighter, 1), 0);
  EXPECT_EQ(saves, 2);
  // The purchase price does not move.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("ArcherBuyCount"));
}

TEST_F(RewardDispatchTest, TheNthChestPaysNTimesAThousand) {
  for (int n = 1; n <= 3; ++n) {
    // Each round is paid before the next request, which would otherwise replace it. The reward is
    // 1000 times the counter: 1, 2 and 3 give 6000 in total and leave 4 stored.
    reward()->ShowAdReward("coin_reward", AdRewardType::OpenChest);
    Focus(true);
  }
  EXPECT_EQ(gc()->moneyCount, 1000 + 2000 + 3000);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coinreward_count", 1), 4);
}

TEST_F(RewardDispatchTest, APurposeOutsideTheTablePaysNothingButFreesTheFlag) {
  // 9 matches no payout case, yet the request is still pending and the focus return still resets
  // the flag.
  reward()->ShowAdReward("odd", static_cast<AdRewardType>(9));
  Focus(true);
  EXPECT_TRUE(gc()->canUseRewardAd);
  EXPECT_EQ(gc()->moneyCount, 0);
  EXPECT_EQ(grid()->GetEntityCount(), 0);
}

TEST_F(RewardDispatchTest, ASkillPaidForByAnAdvertisementIsGained) {
  game::SkillsController* skills = gc()->skillsController;
  ASSERT_NE(skills, nullptr);
  auto* card = world->FindIncludingInactive("SkillCard0")->GetComponent<game::AddSkillButton>();
  ASSERT_NE(card, nullptr);
  engine::LogCapture log;
  // This only sends the request; the skill is still null below until the focus comes back, when
  // the payout grants it.
  skills->AddPassiveSkill(game::SkillType::Passive_Armor, true, card, true);
  EXPECT_TRUE(log.Contains("Rewarded Load : add_skill : GetSkill"));
  EXPECT_EQ(skills->GetPassiveSkill(game::SkillType::Passive_Armor), nullptr);
  Focus(true);
  ASSERT_NE(skills->GetPassiveSkill(game::SkillType::Passive_Armor), nullptr);
  EXPECT_TRUE(gc()->canUseRewardAd);
}

TEST_F(RewardDispatchTest, ABonusUnitPaidForByAnAdvertisementJoinsTheBoard) {
  game::BonusEntityPanel* panel = ui()->bonusEntityPanel;
  ASSERT_NE(panel, nullptr);
  // The request names no unit: the payout uses the type and level set on the panel, so they must
  // be in place before the focus returns.
  panel->entityType = EntityType::Archer;
  panel->entityLevel = 2;
  reward()->ShowAdReward("bonus_entity", AdRewardType::BonusEntity);
  EXPECT_EQ(UnitsOnBoard(EntityType::Archer, 2), 0);
  Focus(true);
  EXPECT_EQ(UnitsOnBoard(EntityType::Archer, 2), 1);
}

}  // namespace
