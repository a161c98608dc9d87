// Bonus units: a new card of level 3 or higher offers a unit one level lower for a rewarded
// advertisement; a declined offer waits on a lobby button (kept under "RewardEntity_{0}")
// until it is taken, again through an advertisement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/progression/UiPlacement.h"
#include "tests/game/collection/CollectionWorld.h"

namespace {

using namespace collectiontest;
using collectiontest::ExpectedDamage;
using collectiontest::ExpectedHealth;
using game::EntityType;

// A result of -99 means that the key is absent, which sets it apart from a stored 0 or -1.
int Pref(const std::string& key) { return engine::PlayerPrefs::GetInt(key, -99); }

// The lobby is a member, so it is fully built before SetUp runs. Tests that need values in the
// store before the collection is built cannot use this fixture and make their own CollectionWorld.
class BonusUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    lobby.Frames(1);
  }
  // A merge opens the card of that kind and level; the player closes its info panel.
  void OpenAndClose(EntityType type, int level, int slot = 14) {
    // Closing the card is what brings up the offer, so both calls are needed. A test that opens a
    // second card passes another slot than the default 14.
    lobby.MergeArrival(type, level, slot);
    lobby.info->CloseCardInfo();
  }
  // Losing and regaining focus plays the part of an advertisement covering the game and then
  // ending; the payout arrives when focus returns.
  void Focus(bool on) { lobby.world->SetApplicationFocus(on); }
  bool Shown(const game::BonusEntityRewardButton* b) const { return b->gameObject()->activeInHierarchy(); }

  CollectionWorld lobby;
};

TEST_F(BonusUnitTest, ANewCardOfLevelThreeOrMoreOffersAUnitOneLevelLower) {
  // Level 2 is the highest that offers nothing, and level 3 the lowest that does. The offer then
  // shows the picture and stats of level 2, the unit to be paid, not those of the card just
  // opened.
  OpenAndClose(EntityType::Fighter, 2);
  EXPECT_FALSE(lobby.BonusOpen());

  OpenAndClose(EntityType::Fighter, 3, 13);
  ASSERT_TRUE(lobby.BonusOpen());
  EXPECT_EQ(lobby.offer->entityType, EntityType::Fighter);
  EXPECT_EQ(lobby.offer->entityLevel, 2);
  EXPECT_EQ(lobby.offer->entityImage->sprite, InfoSprite(EntityType::Fighter, 2));
  EXPECT_EQ(lobby.offer->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 2)));
  EXPECT_EQ(lobby.offer->healthText->text, std::to_string(ExpectedHealth(EntityType::Fighter, 2)));
}

TEST_F(BonusUnitTest, ANewCardClosedWhileTheBoardIsFullOffersNothing) {
  lobby.FillBoard();
  OpenAndClose(EntityType::Archer, 5);
  EXPECT_FALSE(lobby.BonusOpen());
  // The full board suppresses only the offer; the card itself is still recorded as open.
  EXPECT_EQ(Pref("HaveCard_ArcherLVL5"), 1);
}

TEST_F(BonusUnitTest, AnOfferWithoutAMatchingCardKeepsOnlyTheKindAndLevel) {
  lobby.offer->allCollectionCards.clear();
  // The made-up sprite 999 serves as a marker: if it is still there afterwards, the picture was
  // not touched.
  lobby.offer->entityImage->sprite = engine::SpriteId{999};
  lobby.offer->InitializeEntity(EntityType::Archer, 6);
  EXPECT_EQ(lobby.offer->entityType, EntityType::Archer);
  EXPECT_EQ(lobby.offer->entityLevel, 6);
  EXPECT_EQ(lobby.offer->entityImage->sprite, engine::SpriteId{999});
}

TEST_F(BonusUnitTest, TheAcceptButtonFollowsTheAdvertisementsReadiness) {
  OpenAndClose(EntityType::Fighter, 3);
  // The button's look is brought up to date as frames pass, so each change of readiness is
  // followed by frames before it is checked. The second half shows that a button already marked
  // ready goes back when the advertisement is lost.
  lobby.Frames(2);
  EXPECT_EQ(lobby.offer->claimBtn->sprite, kClaimReady);
  EXPECT_TRUE(lobby.offer->claimBtnAnim->IsInState("Active"));
  lobby.fake->ready = false;
  lobby.Frames(2);
  EXPECT_EQ(lobby.offer->claimBtn->sprite, kClaimUnready);
  EXPECT_TRUE(lobby.offer->claimBtnAnim->IsInState("Unactive"));
}

TEST_F(BonusUnitTest, AcceptingPaysTheUnitAndRemovesAParkedOfferOfTheSameKind) {
  // The parked Fighter has level 5 while the offer made below has level 3, from a level-4 card.
  // Removal therefore goes by kind and not by level, and the Archer must survive it.
  lobby.parked->ShowRewardEntity(EntityType::Fighter, 5);
  lobby.parked->ShowRewardEntity(EntityType::Archer, 2);
  OpenAndClose(EntityType::Fighter, 4);
  engine::LogCapture log;
  // This only asks for the advertisement. The unit is paid and the panel closed after focus has
  // gone and come back.
  lobby.offer->GetIt();
  EXPECT_TRUE(log.Contains("Rewarded Load : bonus_entity : BonusEntity"));
  EXPECT_TRUE(lobby.BonusOpen()) << "the panel waits for the advertisement";

  Focus(false);
  Focus(true);
  EXPECT_FALSE(lobby.BonusOpen());
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Fighter, 3), 1);
  EXPECT_EQ(lobby.grid->EntityAt(0)->entityLevel, 3) << "the first empty slot";
  EXPECT_EQ(Pref("RewardEntity_Fighter"), -99);
  EXPECT_FALSE(Shown(lobby.parked->fighterButton));
  EXPECT_EQ(Pref("RewardEntity_Archer"), 2);
  EXPECT_TRUE(Shown(lobby.parked->archerButton));
}

TEST_F(BonusUnitTest, AcceptingWithoutAReadyAdvertisementShowsTheNoticeAndKeepsThePanel) {
  OpenAndClose(EntityType::Archer, 3);
  lobby.fake->ready = false;
  engine::LogCapture log;
  lobby.offer->GetIt();
  EXPECT_TRUE(lobby.ui->noAdInfo->activeSelf());
  EXPECT_TRUE(lobby.BonusOpen());
  // With a start position of 0, rfind can match only at the very beginning of the line, so npos
  // means that no line starts with "Rewarded Load" and no advertisement was asked for.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.rfind("Rewarded Load", 0), std::string::npos) << line;
}

TEST_F(BonusUnitTest, APayoutOntoAFullBoardAddsNothingButStillRemovesTheParkedOffer) {
  lobby.parked->ShowRewardEntity(EntityType::Archer, 3);
  lobby.FillBoard();
  engine::LogCapture log;
  // A full board makes no offer when a card is closed, so the offer is filled in by hand and the
  // payout called directly. This stands for a board with no room left by the time the
  // advertisement ends.
  lobby.offer->entityType = EntityType::Archer;
  lobby.offer->entityLevel = 3;
  lobby.offer->OnAdComplete();
  EXPECT_TRUE(log.Contains("No empty cells to add: ArcherLVL3"));
  EXPECT_EQ(Pref("RewardEntity_Archer"), -99);
  EXPECT_FALSE(Shown(lobby.parked->archerButton));
}

TEST_F(BonusUnitTest, APayoutWithNoOfferMadePaysNothingAndKeepsParkedOffers) {
  lobby.parked->ShowRewardEntity(EntityType::Fighter, 3);
  // Level 0 marks that no offer has been made. The payout has to stop on it before it touches the
  // board or the store, otherwise a parked offer would be lost for nothing.
  ASSERT_EQ(lobby.offer->entityLevel, 0);
  lobby.offer->OnAdComplete();
  EXPECT_EQ(lobby.grid->GetEntityCount(), 0);
  EXPECT_EQ(Pref("RewardEntity_Fighter"), 3);
  EXPECT_TRUE(Shown(lobby.parked->fighterButton));
}

TEST_F(BonusUnitTest, DecliningParksTheOfferOnItsKindsLobbyButton) {
  OpenAndClose(EntityType::Archer, 5);
  ASSERT_EQ(lobby.offer->entityLevel, 4);
  // Both ends of the flight are measured before NoThanks(), since that call closes the panel the
  // picture starts from.
  engine::Vec2 from = game::ScreenCenter(*engine::RectTransform::Of(lobby.offer->panel));
  engine::Vec2 to = game::ScreenCenter(*lobby.ui->rightAdEntity);
  lobby.offer->NoThanks();

  EXPECT_FALSE(lobby.BonusOpen());
  EXPECT_EQ(Pref("RewardEntity_Archer"), 4);
  EXPECT_EQ(Pref("RewardEntity_Fighter"), -99);
  EXPECT_TRUE(Shown(lobby.parked->archerButton));
  EXPECT_FALSE(Shown(lobby.parked->fighterButton));
  EXPECT_EQ(lobby.parked->archerButton->img->sprite, ParkedSprite(EntityType::Archer, 4));
  EXPECT_EQ(lobby.parked->archerButton->level, 4);

  // The unit's picture flies to the right button, shrinking, and goes back to the pool.
  auto* fly = lobby.Flying<game::FlyBonusEntity>("FlyBonusEntity");
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->gameObject()->parent(), lobby.lobbyPanel);
  EXPECT_EQ(fly->img->sprite, InfoSprite(EntityType::Archer, 4));
  // The flight lasts about 30 frames: half way after 15, still under way after 29 and over by 31.
  // A scale of 0.75 at half way fits an even shrink from 1 to 0.5.
  lobby.Frames(15);  // progress 0.5
  engine::Vec2 mid = from + (to - from) * 0.5f;
  engine::Vec2 at = game::ScreenCenter(*fly->tr);
  EXPECT_NEAR(at.x, mid.x, 1.5f);
  EXPECT_NEAR(at.y, mid.y, 1.5f);
  EXPECT_NEAR(fly->transform().localScale.x, 0.75f, 0.01f);
  lobby.Frames(14);
  EXPECT_TRUE(fly->gameObject()->activeSelf());
  lobby.Frames(2);
  EXPECT_FALSE(fly->gameObject()->activeSelf());
  EXPECT_EQ(fly->gameObject()->parent(), lobby.pool->gameObject());

  // A reused picture starts its next flight at full size.
  OpenAndClose(EntityType::Archer, 6, 13);
  lobby.offer->NoThanks();
  // The picture went back to the pool shrunken, so its scale must be reset when it is taken out,
  // or the second flight would start small.
  EXPECT_FLOAT_EQ(lobby.Flying<game::FlyBonusEntity>("FlyBonusEntity")->transform().localScale.x, 1.0f);
  EXPECT_EQ(Pref("RewardEntity_Archer"), 5) << "a newer offer of the kind replaces the older";
  EXPECT_EQ(lobby.parked->archerButton->img->sprite, ParkedSprite(EntityType::Archer, 5));
}

TEST_F(BonusUnitTest, DecliningAFighterOfferAgainReplacesTheParkedLevel) {
  OpenAndClose(EntityType::Fighter, 3);
  lobby.offer->NoThanks();
  OpenAndClose(EntityType::Fighter, 7, 13);
  lobby.offer->NoThanks();
  // Each kind has one key, so a level-7 card's offer of 6 overwrites the 2 parked before it;
  // offers do not queue up.
  EXPECT_EQ(Pref("RewardEntity_Fighter"), 6);
  EXPECT_EQ(lobby.parked->fighterButton->level, 6);
  EXPECT_EQ(lobby.parked->fighterButton->img->sprite, ParkedSprite(EntityType::Fighter, 6));
  lobby.Frames(1);
  EXPECT_TRUE(lobby.parked->fighterButton->anim->IsInState("Left"));
}

TEST_F(BonusUnitTest, AParkedOfferIsTakenThroughAnAdvertisementWithoutAReadinessTest) {
  lobby.parked->ShowRewardEntity(EntityType::Archer, 7);
  lobby.Frames(2);
  EXPECT_TRUE(lobby.parked->archerButton->anim->IsInState("Right"));
  lobby.fake->ready = false;  // asked anyway: nothing starts, nothing is paid
  engine::LogCapture log;
  lobby.parked->archerButton->OnClick();
  EXPECT_TRUE(log.Contains("Rewarded Load : lobby : BonusEntity"));
  // The click copies the button's kind and level into the shared offer, because that is where the
  // payout takes them from.
  EXPECT_EQ(lobby.offer->entityType, EntityType::Archer);
  EXPECT_EQ(lobby.offer->entityLevel, 7);
  // Regaining focus alone must not pay, as no advertisement was started. The parked offer stays,
  // so the player can try again, which the next click does.
  Focus(true);
  EXPECT_EQ(lobby.grid->GetEntityCount(), 0);
  EXPECT_TRUE(Shown(lobby.parked->archerButton));

  lobby.fake->ready = true;
  lobby.parked->archerButton->OnClick();
  Focus(false);
  Focus(true);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Archer, 7), 1);
  EXPECT_FALSE(Shown(lobby.parked->archerButton));
  EXPECT_EQ(Pref("RewardEntity_Archer"), -99);
}

// At start-up each kind's button shows the parked level; anything but a level the board can
// hold (1..10) counts as no offer.
TEST(BonusUnitStartUp, ButtonsShowTheParkedLevelsOfTheStore) {
  struct Case {
    int fighter, archer;
    bool fighterShown, archerShown;
  };
  // Here -99 stands for a key that is not stored. The values 0 and 11 lie just outside the range
  // and 1 and 10 on its edges, while 2147483647 is the largest int, on which any addition before
  // the range test would overflow.
  const Case cases[] = {
      {-99, -99, false, false}, {3, -99, true, false}, {-99, 9, false, true},        {-1, 1, false, true},
      {0, 11, false, false},    {-5, 10, false, true}, {2147483647, 5, false, true},
  };
  for (const Case& c : cases) {
    // Passing false leaves the collection unbuilt, so that the keys can be stored first; the
    // buttons read them at start-up.
    CollectionWorld lobby(false);
    if (c.fighter != -99) engine::PlayerPrefs::SetInt("RewardEntity_Fighter", c.fighter);
    if (c.archer != -99) engine::PlayerPrefs::SetInt("RewardEntity_Archer", c.archer);
    lobby.BuildCollection();
    lobby.Frames(1);
    SCOPED_TRACE(std::to_string(c.fighter) + "/" + std::to_string(c.archer));
    EXPECT_EQ(lobby.parked->fighterButton->gameObject()->activeSelf(), c.fighterShown);
    EXPECT_EQ(lobby.parked->archerButton->gameObject()->activeSelf(), c.archerShown);
    if (c.fighterShown) {
      EXPECT_EQ(lobby.parked->fighterButton->img->sprite, ParkedSprite(EntityType::Fighter, c.fighter));
    }
    if (c.archerShown) {
      EXPECT_EQ(lobby.parked->archerButton->level, c.archer);
    }
  }
}

}  // namespace
