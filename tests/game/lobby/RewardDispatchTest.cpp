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
#include "tests/game/lobby/LobbyWorld.h"

namespace {

using game::AdRewardType;
using game::EntityType;

class RewardDispatchTest : public ::testing::Test {
 protected:
  // The recorded calls are cleared after the first frame, so whatever the start-up asked of the ad
  // manager does not mix with a test's own calls.
  void SetUp() override {
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    lobby.Frames(1);
    lobby.fake->calls.clear();
  }
  // Counts only real requests to show a rewarded advertisement; readiness queries and other kinds
  // of show have different strings. Each comparison adds 0 or 1.
  int Shows() const {
    int n = 0;
    for (const std::string& c : lobby.fake->calls) n += c == "ShowRewardedAds(true)";
    return n;
  }
  void Focus(bool on) { lobby.world->SetApplicationFocus(on); }

  lobbytest::LobbyWorld lobby;
};

TEST_F(RewardDispatchTest, ARequestLogsItsPlacementAndPaysWhenTheFocusComesBackOnce) {
  engine::LogCapture log;
  lobby.reward->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  // The placement line is the very first one, logged before anything else the request may report.
  EXPECT_EQ(log.Lines().front(), "Rewarded Load : coin_reward : OpenChest");
  EXPECT_FALSE(lobby.gc->canUseRewardAd);
  // Two flags change together: canUseRewardAd goes down to block further offers, and takeReward
  // goes up because the advertisement really started and a payout is owed.
  EXPECT_TRUE(lobby.reward->takeReward);
  EXPECT_EQ(Shows(), 1);

  // Losing the focus pays nothing; only gaining it does.
  Focus(false);
  EXPECT_EQ(lobby.gc->moneyCount, 0);
  Focus(true);
  EXPECT_EQ(lobby.gc->moneyCount, 1000);
  EXPECT_EQ(lobby.gc->moneyCountVisible, 1000);
  EXPECT_TRUE(lobby.gc->canUseRewardAd);
  EXPECT_FALSE(lobby.reward->takeReward);
  EXPECT_EQ(lobby.saves, 1);

  // A later focus change (an interstitial, a trip to the home screen) pays nothing.
  Focus(false);
  Focus(true);
  EXPECT_EQ(lobby.gc->moneyCount, 1000);
}

TEST_F(RewardDispatchTest, AFocusChangeWithoutARequestPaysNothing) {
  Focus(false);
  Focus(true);
  EXPECT_EQ(lobby.gc->moneyCount, 0);
  EXPECT_TRUE(lobby.gc->canUseRewardAd);
  EXPECT_EQ(lobby.grid->GetEntityCount(), 0);
}

// There is a single pending purpose, and the later request replaces the earlier one. The fighters
// are lost, the chest pays its 1000, and the second focus finds nothing owed.
TEST_F(RewardDispatchTest, TwoRequestsBeforeTheFocusReturnsPayOnlyTheSecondOnce) {
  lobby.reward->ShowAdReward("get_fighter_reward", AdRewardType::BuyFighter);
  lobby.reward->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  Focus(true);
  Focus(true);
  EXPECT_EQ(lobby.gc->moneyCount, 1000);
  EXPECT_EQ(lobby.grid->GetEntityCount(), 0);
  // The count defaults to 1, so 2 means that exactly one chest was paid.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coinreward_count", 1), 2);
}

// A request lowers canUseRewardAd even when nothing starts, while takeReward depends on the show
// having succeeded. Both ways of failing are covered: not ready, where no show is attempted, and
// ready but refused, where one is attempted and still nothing is owed.
TEST_F(RewardDispatchTest, NothingStartsWhileNoAdvertisementIsReady) {
  lobby.fake->ready = false;
  engine::LogCapture log;
  lobby.reward->ShowAdReward("wheel_reward", AdRewardType::MoneyWheel);
  EXPECT_TRUE(log.Contains("Rewarded Load : wheel_reward : MoneyWheel"));
  EXPECT_EQ(Shows(), 0);  // not asked to show
  EXPECT_FALSE(lobby.reward->takeReward);
  Focus(true);
  // The flag stays clear until some later advertisement pays.
  EXPECT_FALSE(lobby.gc->canUseRewardAd);

  lobby.fake->ready = true;
  lobby.fake->starts = false;  // ready, but the advertisement does not start
  lobby.reward->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  EXPECT_EQ(Shows(), 1);
  EXPECT_FALSE(lobby.reward->takeReward);
  Focus(true);
  EXPECT_EQ(lobby.gc->moneyCount, 0);
  EXPECT_FALSE(lobby.gc->canUseRewardAd);
}

TEST_F(RewardDispatchTest, FreeUnitsWithOneFreeSlotAddOneAndWarnForTheSecond) {
  // Only slot 14 stays free, one place for the two units the reward brings.
  lobby.FillBoard(1);
  lobby.reward->ShowAdReward("get_fighter_reward", AdRewardType::BuyFighter);
  engine::LogCapture log;
  Focus(true);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Fighter, 1), 1);
  EXPECT_EQ(lobby.grid->GetEntityCount(), game::MergeGrid::kSlotCount);
  // The first fighter takes the slot and the second is dropped with this warning, so half the
  // reward is lost without stopping the payout.
  EXPECT_EQ(log.Count("No empty cells to add: FighterLVL1"), 1);
}

TEST_F(RewardDispatchTest, EachUnitPurposePaysTwoLevelOneUnitsOfItsKind) {
  lobby.reward->ShowAdReward("get_archer_reward", AdRewardType::BuyArcher);
  Focus(true);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Archer, 1), 2);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Fighter, 1), 0);
  // Each of the two units is saved as it is added.
  EXPECT_EQ(lobby.saves, 2);
  // The purchase price does not move.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("ArcherBuyCount"));
}

// The stored count is the multiplier for the next chest. It starts at 1 and rises after each
// payout, so three chests bring 6000 in all and leave 4 behind.
TEST_F(RewardDispatchTest, TheNthChestPaysNTimesAThousand) {
  for (int n = 1; n <= 3; ++n) {
    lobby.reward->ShowAdReward("coin_reward", AdRewardType::OpenChest);
    Focus(true);
  }
  EXPECT_EQ(lobby.gc->moneyCount, 1000 + 2000 + 3000);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("coinreward_count", 1), 4);
}

// 9 names no known purpose. The payout must still raise the flag, or one bad value would block
// every later offer.
TEST_F(RewardDispatchTest, APurposeOutsideTheTablePaysNothingButFreesTheFlag) {
  lobby.reward->ShowAdReward("odd", static_cast<AdRewardType>(9));
  Focus(true);
  EXPECT_TRUE(lobby.gc->canUseRewardAd);
  EXPECT_EQ(lobby.gc->moneyCount, 0);
  EXPECT_EQ(lobby.grid->GetEntityCount(), 0);
}

TEST_F(RewardDispatchTest, ASkillPaidForByAnAdvertisementIsGained) {
  auto* skills = lobby.world->CreateGameObject("SkillsController")->AddComponent<game::SkillsController>();
  game::SkillsController::MakeDefaultCatalogues(*skills);
  // The lobby is built without a skills controller, so the game controller has to be given this
  // one before the payout.
  lobby.gc->skillsController = skills;
  auto* card = lobby.world->CreateGameObject("SkillCard0")->AddComponent<game::AddSkillButton>();
  engine::LogCapture log;
  skills->AddPassiveSkill(game::SkillType::Passive_Armor, true, card, true);
  EXPECT_TRUE(log.Contains("Rewarded Load : add_skill : GetSkill"));
  // Asking for the skill only starts the advertisement; nothing is gained until the focus returns.
  EXPECT_EQ(skills->GetPassiveSkill(game::SkillType::Passive_Armor), nullptr);
  Focus(true);
  ASSERT_NE(skills->GetPassiveSkill(game::SkillType::Passive_Armor), nullptr);
  EXPECT_TRUE(lobby.gc->canUseRewardAd);
}

// The request carries a purpose but no kind or level, so the unit paid out is the one set on the
// panel, here a level 2 archer. It is a single unit, unlike the pair from the buy rewards.
TEST_F(RewardDispatchTest, ABonusUnitPaidForByAnAdvertisementJoinsTheBoard) {
  auto* panel = lobby.world->CreateGameObject("BonusEntityPanel")->AddComponent<game::BonusEntityPanel>();
  panel->entityType = EntityType::Archer;
  panel->entityLevel = 2;
  lobby.reward->ShowAdReward("bonus_entity", AdRewardType::BonusEntity);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Archer, 2), 0);
  Focus(true);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Archer, 2), 1);
}

}  // namespace
