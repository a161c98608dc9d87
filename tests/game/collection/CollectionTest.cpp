// The card collection: cards opened by merges and announced with the unit's stats, the
// level-1 cards open from the start, browsing by kind, the new-card badges, the opened-cards
// count, and the small card that flies to the collection button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/progression/CollectionKeys.h"
#include "game/progression/UiPlacement.h"
#include "tests/game/collection/CollectionScene.h"

namespace {

using namespace collectiontest;
using game::EntityType;

class CollectionTest : public CollectionScene {
 protected:
  void SetUp() override {
    CollectionScene::SetUp();
    Start();
  }
};

// For the tests that prepare the preferences before the scene is built.
class CollectionCreation : public CollectionScene {};

TEST(CollectionKeys, NamesFollowTheKindAndLevel) {
  EXPECT_EQ(game::HaveCardKey(EntityType::Fighter, 3), "HaveCard_FighterLVL3");
  EXPECT_EQ(game::HaveCardKey(EntityType::Archer, 10), "HaveCard_ArcherLVL10");
  EXPECT_EQ(game::NewCardKey(EntityType::Fighter), "have_new_card_fighter");
  EXPECT_EQ(game::NewCardKey(EntityType::Archer), "have_new_card_archer");
  EXPECT_EQ(game::RewardEntityKey(EntityType::Archer), "RewardEntity_Archer");
  EXPECT_EQ(game::OpenedCardsText(2, 20), "you opened 2 cards out of 20");
}

TEST_F(CollectionCreation, OpensOnlyAbsentLevelOneCardsAndCountsKeysHoldingOne) {
  engine::PlayerPrefs::SetInt("HaveCard_ArcherLVL1", 0);  // present: left as it is
  engine::PlayerPrefs::SetInt("HaveCard_FighterLVL4", 1);
  engine::PlayerPrefs::SetInt("HaveCard_FighterLVL5", 2);  // not 1: not counted as open
  engine::PlayerPrefs::SetInt("have_new_card_archer", 1);
  Start();
  EXPECT_EQ(Pref("HaveCard_FighterLVL1"), 1);
  EXPECT_EQ(Pref("HaveCard_ArcherLVL1"), 0);
  EXPECT_EQ(Pref("HaveCard_FighterLVL2"), -99);
  EXPECT_TRUE(cp->cardsKnob->activeInHierarchy());

  cp->OpenCollectionPanel();
  EXPECT_EQ(cp->openedCardsInfo->text, "you opened 2 cards out of 20");
}

TEST_F(CollectionTest, FirstLaunchHasTheTwoLevelOneCardsOpenAndNoBadges) {
  cp->OpenCollectionPanel();
  EXPECT_TRUE(Active(cp->panel));
  EXPECT_EQ(cp->openedCardsInfo->text, "you opened 2 cards out of 20");
  EXPECT_FALSE(Active(cp->cardsKnob));
  EXPECT_FALSE(cp->fighterKnob->activeSelf());
  EXPECT_FALSE(cp->archerKnob->activeSelf());
  EXPECT_FALSE(ui()->collectionKnob->activeSelf());
  EXPECT_TRUE(ui()->HaveOverlayPanel());

  // An open card shows its unit; a locked one "???" under its cover.
  game::CollectionCard* open = cp->FindCard(EntityType::Fighter, 1);
  game::CollectionCard* locked = cp->FindCard(EntityType::Fighter, 2);
  EXPECT_EQ(open->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 1)));
  EXPECT_EQ(open->healthText->text, std::to_string(ExpectedHealth(EntityType::Fighter, 1)));
  EXPECT_FALSE(open->lockedPanel->activeSelf());
  EXPECT_EQ(locked->damageText->text, "???");
  EXPECT_EQ(locked->healthText->text, "???");
  EXPECT_TRUE(locked->lockedPanel->activeSelf());

  cp->CloseCollectionPanel();
  EXPECT_FALSE(Active(cp->panel));
}

TEST_F(CollectionTest, AMergeOpensANewCardAnnouncedWithTheUnitsStatsAndBadges) {
  MergeArrival(EntityType::Fighter, 3, 4);
  EXPECT_EQ(Pref("HaveCard_FighterLVL3"), 1);
  EXPECT_EQ(Pref("have_new_card_fighter"), 1);
  EXPECT_EQ(Pref("have_new_card_archer"), -99);
  ASSERT_TRUE(Active(info->gameObject()));
  EXPECT_EQ(info->buttonText->text, "Get it!");
  EXPECT_TRUE(info->newCardTitle->activeSelf());
  EXPECT_TRUE(info->newCardParticle->activeSelf());
  EXPECT_EQ(info->infoImg->sprite, sprite::card_fighter_3);
  EXPECT_EQ(info->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 3)));
  EXPECT_EQ(info->healthText->text, std::to_string(ExpectedHealth(EntityType::Fighter, 3)));
  EXPECT_TRUE(info->isNewCard);
  // Both badges of the collection and the top panel's show the unseen card at once.
  EXPECT_TRUE(cp->fighterKnob->activeSelf());
  EXPECT_EQ(cp->fighterKnobText->text, "1");
  EXPECT_FALSE(cp->archerKnob->activeSelf());
  EXPECT_TRUE(Active(cp->cardsKnob));
  EXPECT_TRUE(ui()->collectionKnob->activeSelf());

  // A second new Fighter card before the player looks: 2, still shown.
  info->CloseCardInfo();
  MergeArrival(EntityType::Fighter, 2, 5);
  EXPECT_EQ(Pref("have_new_card_fighter"), 2);
  EXPECT_EQ(cp->fighterKnobText->text, "2");
  EXPECT_TRUE(cp->fighterKnob->activeSelf());
  EXPECT_TRUE(ui()->collectionKnob->activeSelf());
}

TEST_F(CollectionTest, OnlyAMergeArrivalOfAnUnseenKindAndLevelOpensACard) {
  MergeArrival(EntityType::Archer, 2, 3);
  info->CloseCardInfo();
  Frames(60);
  // Already open, or added without the arrival effect, or to the first empty slot: no card.
  MergeArrival(EntityType::Archer, 2, 4);
  grid()->AddEntity(EntityType::Archer, 5, false, 6, false);
  grid()->AddEntity(EntityType::Archer, 6, true, -1, false);
  EXPECT_FALSE(Active(info->gameObject()));
  EXPECT_EQ(Pref("have_new_card_archer"), 1);
  EXPECT_EQ(Pref("HaveCard_ArcherLVL5"), -99);
  EXPECT_EQ(Pref("HaveCard_ArcherLVL6"), -99);
}

TEST_F(CollectionTest, ViewingAKindClearsOnlyThatKindsCounter) {
  MergeArrival(EntityType::Fighter, 3, 4);
  info->CloseCardInfo();
  MergeArrival(EntityType::Archer, 4, 5);
  info->CloseCardInfo();
  Frames(1);

  // The collection opens on the Fighter list: the Fighter counter is seen at once.
  cp->OpenCollectionPanel();
  EXPECT_EQ(Pref("have_new_card_fighter"), 0);
  EXPECT_EQ(Pref("have_new_card_archer"), 1);
  EXPECT_FALSE(cp->fighterKnob->activeSelf());
  EXPECT_TRUE(cp->archerKnob->activeSelf());
  EXPECT_EQ(cp->archerKnobText->text, "1");
  EXPECT_EQ(cp->fighterKnobText->text, "0");
  EXPECT_TRUE(ui()->collectionKnob->activeSelf());
  EXPECT_EQ(cp->openedCardsInfo->text, "you opened 4 cards out of 20");

  cp->OpenArcherCollection();
  EXPECT_TRUE(Active(cp->archerCollection));
  EXPECT_FALSE(Active(cp->fighterCollection));
  EXPECT_EQ(cp->fighterBtn->sprite, sprite::button_grey);
  EXPECT_EQ(cp->archerBtn->sprite, sprite::button_blue);
  EXPECT_EQ(Pref("have_new_card_archer"), 0);
  EXPECT_FALSE(cp->archerKnob->activeSelf());
  EXPECT_FALSE(ui()->collectionKnob->activeSelf());
  // The Archer list's cards refresh as they are shown.
  EXPECT_EQ(cp->FindCard(EntityType::Archer, 4)->damageText->text, std::to_string(ExpectedDamage(EntityType::Archer, 4)));

  cp->OpenFighterCollection();
  EXPECT_EQ(cp->fighterBtn->sprite, sprite::button_blue);
  EXPECT_EQ(cp->archerBtn->sprite, sprite::button_grey);
  EXPECT_TRUE(Active(cp->fighterCollection));
  EXPECT_FALSE(Active(cp->archerCollection));

  // The collection button's badge follows when the lobby comes back.
  cp->CloseCollectionPanel();
  CollectionButton()->SetActive(false);
  CollectionButton()->SetActive(true);
  EXPECT_FALSE(Active(cp->cardsKnob));
}

// A tab clears its own kind's counter and leaves the other kind's, whichever list was on
// show when it was pressed.
TEST_F(CollectionTest, ATabClearsOnlyItsOwnKindsCounterWhateverListIsShown) {
  ASSERT_TRUE(Press("CollectionButton"));  // opens on the Fighter list
  ASSERT_TRUE(Active(cp->fighterCollection));
  engine::PlayerPrefs::SetInt("have_new_card_fighter", 1);
  engine::PlayerPrefs::SetInt("have_new_card_archer", 2);
  ASSERT_TRUE(Press("ArcherTab"));
  EXPECT_EQ(Pref("have_new_card_archer"), 0);
  EXPECT_EQ(Pref("have_new_card_fighter"), 1);
  EXPECT_EQ(cp->fighterKnobText->text, "1");

  engine::PlayerPrefs::SetInt("have_new_card_archer", 3);  // the Archer list is on show
  ASSERT_TRUE(Press("FighterTab"));
  EXPECT_EQ(Pref("have_new_card_fighter"), 0);
  EXPECT_EQ(Pref("have_new_card_archer"), 3);
  EXPECT_EQ(cp->archerKnobText->text, "3");
  EXPECT_TRUE(cp->archerKnob->activeSelf());
}

TEST_F(CollectionTest, TheCollectionDoesNotOpenWhileTheBoardIsBusy) {
  grid()->isDrag = true;
  cp->OpenCollectionPanel();
  EXPECT_FALSE(Active(cp->panel));
  grid()->isDrag = false;
  grid()->canMove = false;
  cp->OpenCollectionPanel();
  EXPECT_FALSE(Active(cp->panel));
  grid()->canMove = true;
  cp->OpenCollectionPanel();
  EXPECT_TRUE(Active(cp->panel));
}

TEST_F(CollectionTest, ClickingACardShowsItAsSeenAndClosingSendsNothing) {
  MergeArrival(EntityType::Fighter, 4, 4);
  info->CloseCardInfo();
  ASSERT_TRUE(BonusOpen()) << "closing the new card offered a bonus unit";
  offer->Close();
  Frames(120);  // the new card's flight ends
  cp->OpenCollectionPanel();

  cp->FindCard(EntityType::Fighter, 4)->OnClick();
  ASSERT_TRUE(Active(info->gameObject()));
  EXPECT_EQ(info->buttonText->text, "OK");
  EXPECT_FALSE(info->newCardTitle->activeSelf());
  EXPECT_FALSE(info->newCardParticle->activeSelf());
  EXPECT_EQ(info->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 4)));
  info->CloseCardInfo();
  EXPECT_FALSE(Active(info->gameObject()));
  EXPECT_EQ(InUse("FlyCard"), 0);
  EXPECT_FALSE(BonusOpen());

  // A locked card opens too, with its unit's stats.
  cp->FindCard(EntityType::Fighter, 9)->OnClick();
  EXPECT_TRUE(Active(info->gameObject()));
  EXPECT_EQ(info->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 9)));
}

TEST_F(CollectionTest, AMissingCardIsOnlyReported) {
  cp->allCollectionCards.pop_back();  // ArcherLVL10
  engine::LogCapture log;
  cp->ShowCardInfo(EntityType::Archer, 10, false);
  EXPECT_TRUE(log.Contains("Missing collection card: ArcherLVL10"));
  EXPECT_FALSE(Active(info->gameObject()));
}

TEST_F(CollectionTest, ANewCardFliesToTheCollectionButtonAfterAPause) {
  MergeArrival(EntityType::Archer, 2, 4);
  engine::Vec2 from = game::ScreenCenter(*engine::RectTransform::Of(info->gameObject()));
  engine::Vec2 to = game::ScreenCenter(*engine::RectTransform::Of(CollectionButton()));
  info->CloseCardInfo();
  EXPECT_FALSE(Active(info->gameObject()));
  EXPECT_FALSE(BonusOpen()) << "a level-2 card offers no bonus unit";
  auto* card = Flying<game::FlyCard>("FlyCard");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->gameObject()->parent(), LobbyPanel());
  EXPECT_EQ(card->img->sprite, sprite::flying_card);
  auto at = [&] { return game::ScreenCenter(*card->tr); };
  auto near = [](engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 1.5f && std::fabs(a.y - b.y) < 1.5f; };
  EXPECT_TRUE(near(at(), from));

  // Progress 1.6 per second: it stands until 0.5 (0.3125 s), glides until 1.5, then goes
  // home.
  Frames(18);  // 0.48
  EXPECT_TRUE(near(at(), from));
  Frames(30);  // 1.28: 78 % of the way
  EXPECT_TRUE(near(at(), from + (to - from) * 0.78f)) << at().x << "," << at().y;
  Frames(8);  // 1.4933
  EXPECT_TRUE(card->gameObject()->activeSelf());
  Frames(1);  // 1.52
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->gameObject()->parent(), pool()->gameObject());
}

}  // namespace
