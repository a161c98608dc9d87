// Bonus units: a new card of level 3 or higher offers a unit one level lower for a rewarded
// advertisement; a declined offer waits on a lobby button (kept under "RewardEntity_{0}")
// until it is taken, again through an advertisement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/progression/UiPlacement.h"
#include "tests/game/collection/CollectionScene.h"

namespace {

using namespace collectiontest;
using game::EntityType;

// Drives the bonus offer through the whole game scene and checks its panel, the lobby buttons, the
// stored levels, the board and the log. A new card's info panel is opened and closed to raise an
// offer, which then ends in GetIt or NoThanks. GetIt pays only after the application loses and
// regains focus; NoThanks stores the level and launches the flying picture. Payouts read the kind
// and level held in the offer panel, so a parked button's click fills those same fields first.
// Preferences must be set before Start, which builds the scene and fetches the panel pointers.
class BonusUnitTest : public CollectionScene {
 protected:
  void SetUp() override {
    CollectionScene::SetUp();
    Start();
  }
  // A merge opens the card of that kind and level; the player closes its info panel.
  void OpenAndClose(EntityType type, int level, int slot = 14) {
    // Puts a real unit on the slot, so a second call in the same test passes 13 because 14 is
    // already taken.
    MergeArrival(type, level, slot);
    info->CloseCardInfo();
  }
  // Off and then on stands for an advertisement covering the game and being closed; that return is
  // when the reward is paid.
  void Focus(bool on) { world->SetApplicationFocus(on); }
  // Needs the button and all its parents to be active, unlike activeSelf, which looks at the
  // button alone.
  bool Shown(const game::BonusEntityRewardButton* b) const { return b->gameObject()->activeInHierarchy(); }
};

// For the tests that prepare the preferences before the scene is built.
class BonusUnitStartUp : public CollectionScene {};

// Levels 2 and 3 sit on either side of the threshold; the level 3 card must offer level 3 - 1 = 2.
TEST_F(BonusUnitTest, ANewCardOfLevelThreeOrMoreOffersAUnitOneLevelLower) {
  OpenAndClose(EntityType::Fighter, 2);
  EXPECT_FALSE(BonusOpen());

  OpenAndClose(EntityType::Fighter, 3, 13);
  ASSERT_TRUE(BonusOpen());
  EXPECT_EQ(offer->entityType, EntityType::Fighter);
  EXPECT_EQ(offer->entityLevel, 2);
  EXPECT_EQ(offer->entityImage->sprite, sprite::card_fighter_2);
  // Damage here is 20 plus the kind's number, while the level 3 card would give 30 plus it, so a
  // mix-up of the two levels shows.
  EXPECT_EQ(offer->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 2)));
  EXPECT_EQ(offer->healthText->text, std::to_string(ExpectedHealth(EntityType::Fighter, 2)));
}

TEST_F(BonusUnitTest, ANewCardClosedWhileTheBoardIsFullOffersNothing) {
  // The filling units are added without the arrival flag, so they open no cards and the Archer 5
  // card is still new.
  FillBoard();
  OpenAndClose(EntityType::Archer, 5);
  EXPECT_FALSE(BonusOpen());
  // The card counts as opened even though no bonus follows.
  EXPECT_EQ(Pref("HaveCard_ArcherLVL5"), 1);
}

TEST_F(BonusUnitTest, AnOfferWithoutAMatchingCardKeepsOnlyTheKindAndLevel) {
  offer->allCollectionCards.clear();
  // A marker sprite: finding it unchanged afterwards proves the picture was not touched when no
  // card matched.
  offer->entityImage->sprite = engine::SpriteId{999};
  offer->InitializeEntity(EntityType::Archer, 6);
  EXPECT_EQ(offer->entityType, EntityType::Archer);
  EXPECT_EQ(offer->entityLevel, 6);
  EXPECT_EQ(offer->entityImage->sprite, engine::SpriteId{999});
}

TEST_F(BonusUnitTest, TheAcceptButtonFollowsTheAdvertisementsReadiness) {
  OpenAndClose(EntityType::Fighter, 3);
  Frames(2);
  EXPECT_EQ(offer->claimBtn->sprite, sprite::claim_ready);
  EXPECT_TRUE(offer->claimBtnAnim->IsInState("Active"));
  fake->ready = false;
  // Nothing is called on the panel after the flag changes, so it has to notice the new readiness
  // by itself as frames run.
  Frames(2);
  EXPECT_EQ(offer->claimBtn->sprite, sprite::claim_unready);
  EXPECT_TRUE(offer->claimBtnAnim->IsInState("Unactive"));
}

TEST_F(BonusUnitTest, AcceptingPaysTheUnitAndRemovesAParkedOfferOfTheSameKind) {
  // The parked level 5 differs from the level 3 about to be offered, which shows that removal goes
  // by kind and not by level.
  parked->ShowRewardEntity(EntityType::Fighter, 5);
  parked->ShowRewardEntity(EntityType::Archer, 2);
  OpenAndClose(EntityType::Fighter, 4);
  engine::LogCapture log;
  offer->GetIt();
  EXPECT_TRUE(log.Contains("Rewarded Load : bonus_entity : BonusEntity"));
  EXPECT_TRUE(BonusOpen()) << "the panel waits for the advertisement";

  Focus(false);
  Focus(true);
  EXPECT_FALSE(BonusOpen());
  EXPECT_EQ(UnitsOnBoard(EntityType::Fighter, 3), 1);
  // The merged unit stands on slot 14, so slot 0 is free for the bonus.
  EXPECT_EQ(grid()->EntityAt(0)->entityLevel, 3) << "the first empty slot";
  // Pref gives -99 for an absent key, so this expects the entry to be gone rather than set to 0.
  EXPECT_EQ(Pref("RewardEntity_Fighter"), -99);
  EXPECT_FALSE(Shown(parked->fighterButton));
  EXPECT_EQ(Pref("RewardEntity_Archer"), 2);
  EXPECT_TRUE(Shown(parked->archerButton));
}

TEST_F(BonusUnitTest, AcceptingWithoutAReadyAdvertisementShowsTheNoticeAndKeepsThePanel) {
  OpenAndClose(EntityType::Archer, 3);
  fake->ready = false;
  engine::LogCapture log;
  offer->GetIt();
  EXPECT_TRUE(ui()->noAdInfo->activeSelf());
  EXPECT_TRUE(BonusOpen());
  // A search with rfind from position 0 can match only at the start of the line, so this is a
  // prefix test.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.rfind("Rewarded Load", 0), std::string::npos) << line;
}

TEST_F(BonusUnitTest, APayoutOntoAFullBoardAddsNothingButStillRemovesTheParkedOffer) {
  parked->ShowRewardEntity(EntityType::Archer, 3);
  FillBoard();
  engine::LogCapture log;
  // The fields are set by hand because closing a new card on a full board makes no offer.
  offer->entityType = EntityType::Archer;
  offer->entityLevel = 3;
  offer->OnAdComplete();
  EXPECT_TRUE(log.Contains("No empty cells to add: ArcherLVL3"));
  EXPECT_EQ(Pref("RewardEntity_Archer"), -99);
  EXPECT_FALSE(Shown(parked->archerButton));
}

TEST_F(BonusUnitTest, APayoutWithNoOfferMadePaysNothingAndKeepsParkedOffers) {
  parked->ShowRewardEntity(EntityType::Fighter, 3);
  // Level 0 marks that no offer was made, and the payout must then leave the parked offer alone.
  ASSERT_EQ(offer->entityLevel, 0);
  offer->OnAdComplete();
  EXPECT_EQ(grid()->GetEntityCount(), 0);
  EXPECT_EQ(Pref("RewardEntity_Fighter"), 3);
  EXPECT_TRUE(Shown(parked->fighterButton));
}

TEST_F(BonusUnitTest, DecliningParksTheOfferOnItsKindsLobbyButton) {
  OpenAndClose(EntityType::Archer, 5);
  ASSERT_EQ(offer->entityLevel, 4);
  // Both ends of the flight are measured before NoThanks, which closes the panel.
  engine::Vec2 from = game::ScreenCenter(*engine::RectTransform::Of(offer->panel));
  engine::Vec2 to = game::ScreenCenter(*ui()->rightAdEntity);
  offer->NoThanks();

  EXPECT_FALSE(BonusOpen());
  EXPECT_EQ(Pref("RewardEntity_Archer"), 4);
  EXPECT_EQ(Pref("RewardEntity_Fighter"), -99);
  EXPECT_TRUE(Shown(parked->archerButton));
  EXPECT_FALSE(Shown(parked->fighterButton));
  EXPECT_EQ(parked->archerButton->img->sprite, sprite::card_archer_4);
  EXPECT_EQ(parked->archerButton->level, 4);

  // The unit's picture flies to the right button, shrinking, and goes back to the pool.
  auto* fly = Flying<game::FlyBonusEntity>("FlyBonusEntity");
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->gameObject()->parent(), LobbyPanel());
  EXPECT_EQ(fly->img->sprite, sprite::card_archer_4);
  // At 60 frames per second, 20 frames last 1/3 s, and 1/3 x 1.5 = 0.5.
  Frames(20);  // progress 1.5 per second: 0.5
  engine::Vec2 mid = from + (to - from) * 0.5f;
  engine::Vec2 at = game::ScreenCenter(*fly->tr);
  EXPECT_NEAR(at.x, mid.x, 1.5f);
  EXPECT_NEAR(at.y, mid.y, 1.5f);
  // 1 - 0.8 x 0.5 = 0.6.
  EXPECT_NEAR(fly->transform().localScale.x, 0.6f, 0.01f);  // shrinking 0.8 per unit of progress
  Frames(19);                                               // 0.975
  EXPECT_TRUE(fly->gameObject()->activeSelf());
  // The checks fall on frames 39 and 41 because frame 40 lands on 1.0 exactly, where rounding
  // would decide the result.
  Frames(2);  // 1.025
  EXPECT_FALSE(fly->gameObject()->activeSelf());
  EXPECT_EQ(fly->gameObject()->parent(), pool()->gameObject());

  // A reused picture starts its next flight at full size.
  OpenAndClose(EntityType::Archer, 6, 13);
  offer->NoThanks();
  // Read before any frame runs; a copy that kept its old scale would start near 0.2, where the
  // first flight ended.
  EXPECT_FLOAT_EQ(Flying<game::FlyBonusEntity>("FlyBonusEntity")->transform().localScale.x, 1.0f);
  EXPECT_EQ(Pref("RewardEntity_Archer"), 5) << "a newer offer of the kind replaces the older";
  EXPECT_EQ(parked->archerButton->img->sprite, sprite::card_archer_5);
}

TEST_F(BonusUnitTest, DecliningAFighterOfferAgainReplacesTheParkedLevel) {
  OpenAndClose(EntityType::Fighter, 3);
  offer->NoThanks();
  OpenAndClose(EntityType::Fighter, 7, 13);
  offer->NoThanks();
  EXPECT_EQ(Pref("RewardEntity_Fighter"), 6);
  EXPECT_EQ(parked->fighterButton->level, 6);
  EXPECT_EQ(parked->fighterButton->img->sprite, sprite::card_fighter_6);
  // The animator enters its state only as a frame runs; the Fighter button uses "Left", the Archer
  // button "Right".
  Frames(1);
  EXPECT_TRUE(parked->fighterButton->anim->IsInState("Left"));
}

TEST_F(BonusUnitTest, AParkedOfferIsTakenThroughAnAdvertisementWithoutAReadinessTest) {
  parked->ShowRewardEntity(EntityType::Archer, 7);
  Frames(2);
  EXPECT_TRUE(parked->archerButton->anim->IsInState("Right"));
  fake->ready = false;  // asked anyway: nothing starts, nothing is paid
  engine::LogCapture log;
  parked->archerButton->OnClick();
  EXPECT_TRUE(log.Contains("Rewarded Load : lobby : BonusEntity"));
  // The click copies the parked kind and level into the offer panel even though no advertisement
  // starts, since the payout reads them there.
  EXPECT_EQ(offer->entityType, EntityType::Archer);
  EXPECT_EQ(offer->entityLevel, 7);
  // Regaining focus with no advertisement started must not count as a completed one.
  Focus(true);
  EXPECT_EQ(grid()->GetEntityCount(), 0);
  EXPECT_TRUE(Shown(parked->archerButton));

  fake->ready = true;
  parked->archerButton->OnClick();
  Focus(false);
  Focus(true);
  EXPECT_EQ(UnitsOnBoard(EntityType::Archer, 7), 1);
  EXPECT_FALSE(Shown(parked->archerButton));
  EXPECT_EQ(Pref("RewardEntity_Archer"), -99);
}

// At start-up each kind's button shows the parked level; anything but a level the board can
// hold (1..10) counts as no offer.
TEST_F(BonusUnitStartUp, ButtonsShowTheParkedLevelsOfTheStore) {
  // In both level fields -99 means that the key is left absent.
  struct Case {
    int fighter, archer;
    bool fighterShown, archerShown;
  };
  // The pairs cover both edges of the range: 1 and 10 are shown, 0 and 11 are not, nor are
  // negative numbers or the largest int. A bad level for one kind must not hide the other's
  // button.
  const Case cases[] = {
      {-99, -99, false, false}, {3, -99, true, false}, {-99, 9, false, true},        {-1, 1, false, true},
      {0, 11, false, false},    {-5, 10, false, true}, {2147483647, 5, false, true},
  };
  for (const Case& c : cases) {
    // The store outlives each pass, so a level from the previous case would otherwise leak into
    // one that expects no key.
    engine::PlayerPrefs::DeleteKey("RewardEntity_Fighter");
    engine::PlayerPrefs::DeleteKey("RewardEntity_Archer");
    if (c.fighter != -99) engine::PlayerPrefs::SetInt("RewardEntity_Fighter", c.fighter);
    if (c.archer != -99) engine::PlayerPrefs::SetInt("RewardEntity_Archer", c.archer);
    // Comes after the keys are written, because the buttons take their levels while the scene
    // starts.
    Start();
    SCOPED_TRACE(std::to_string(c.fighter) + "/" + std::to_string(c.archer));
    EXPECT_EQ(parked->fighterButton->gameObject()->activeSelf(), c.fighterShown);
    EXPECT_EQ(parked->archerButton->gameObject()->activeSelf(), c.archerShown);
    if (c.fighterShown) {
      EXPECT_EQ(parked->fighterButton->img->sprite, sprite::card_fighter_3);  // the one case shown: 3
    }
    if (c.archerShown) {
      EXPECT_EQ(parked->archerButton->level, c.archer);
    }
    // Ends this scene so that the next pass boots a new one. The panel pointers are stale from
    // here until Start fetches them again.
    world.reset();
  }
}

}  // namespace
