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
#include "tests/game/collection/CollectionWorld.h"

namespace {

using namespace collectiontest;
using collectiontest::ExpectedDamage;
using collectiontest::ExpectedHealth;
using game::EntityType;

int Pref(const std::string& key) { return engine::PlayerPrefs::GetInt(key, -99); }

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    lobby.Frames(1);
  }
  bool Active(const engine::GameObject* go) const { return go && go->activeInHierarchy(); }

  CollectionWorld lobby;
};

TEST(CollectionKeys, NamesFollowTheKindAndLevel) {
  EXPECT_EQ(game::HaveCardKey(EntityType::Fighter, 3), "HaveCard_FighterLVL3");
  EXPECT_EQ(game::HaveCardKey(EntityType::Archer, 10), "HaveCard_ArcherLVL10");
  EXPECT_EQ(game::NewCardKey(EntityType::Fighter), "have_new_card_fighter");
  EXPECT_EQ(game::NewCardKey(EntityType::Archer), "have_new_card_archer");
  EXPECT_EQ(game::RewardEntityKey(EntityType::Archer), "RewardEntity_Archer");
  EXPECT_EQ(game::OpenedCardsText(2, 20), "you opened 2 cards out of 20");
}

TEST(CollectionCreation, OpensOnlyAbsentLevelOneCardsAndCountsKeysHoldingOne) {
  CollectionWorld lobby(false);
  engine::PlayerPrefs::SetInt("HaveCard_ArcherLVL1", 0);  // present: left as it is
  engine::PlayerPrefs::SetInt("HaveCard_FighterLVL4", 1);
  engine::PlayerPrefs::SetInt("HaveCard_FighterLVL5", 2);  // not 1: not counted as open
  engine::PlayerPrefs::SetInt("have_new_card_archer", 1);
  lobby.BuildCollection();
  EXPECT_EQ(Pref("HaveCard_FighterLVL1"), 1);
  EXPECT_EQ(Pref("HaveCard_ArcherLVL1"), 0);
  EXPECT_EQ(Pref("HaveCard_FighterLVL2"), -99);
  EXPECT_TRUE(lobby.cp->cardsKnob->activeInHierarchy());

  lobby.cp->OpenCollectionPanel();
  EXPECT_EQ(lobby.cp->openedCardsInfo->text, "you opened 2 cards out of 20");
}

TEST_F(CollectionTest, FirstLaunchHasTheTwoLevelOneCardsOpenAndNoBadges) {
  lobby.cp->OpenCollectionPanel();
  EXPECT_TRUE(Active(lobby.cp->panel));
  EXPECT_EQ(lobby.cp->openedCardsInfo->text, "you opened 2 cards out of 20");
  EXPECT_FALSE(Active(lobby.cp->cardsKnob));
  EXPECT_FALSE(lobby.cp->fighterKnob->activeSelf());
  EXPECT_FALSE(lobby.cp->archerKnob->activeSelf());
  EXPECT_FALSE(lobby.ui->collectionKnob->activeSelf());
  EXPECT_TRUE(lobby.ui->HaveOverlayPanel());

  // An open card shows its unit; a locked one "???" under its cover.
  game::CollectionCard* open = lobby.cp->FindCard(EntityType::Fighter, 1);
  game::CollectionCard* locked = lobby.cp->FindCard(EntityType::Fighter, 2);
  EXPECT_EQ(open->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 1)));
  EXPECT_EQ(open->healthText->text, std::to_string(ExpectedHealth(EntityType::Fighter, 1)));
  EXPECT_FALSE(open->lockedPanel->activeSelf());
  EXPECT_EQ(locked->damageText->text, "???");
  EXPECT_EQ(locked->healthText->text, "???");
  EXPECT_TRUE(locked->lockedPanel->activeSelf());

  lobby.cp->CloseCollectionPanel();
  EXPECT_FALSE(Active(lobby.cp->panel));
}

TEST_F(CollectionTest, AMergeOpensANewCardAnnouncedWithTheUnitsStatsAndBadges) {
  lobby.MergeArrival(EntityType::Fighter, 3, 4);
  EXPECT_EQ(Pref("HaveCard_FighterLVL3"), 1);
  EXPECT_EQ(Pref("have_new_card_fighter"), 1);
  EXPECT_EQ(Pref("have_new_card_archer"), -99);
  ASSERT_TRUE(Active(lobby.info->gameObject()));
  EXPECT_EQ(lobby.info->buttonText->text, "Get it!");
  EXPECT_TRUE(lobby.info->newCardTitle->activeSelf());
  EXPECT_TRUE(lobby.info->newCardParticle->activeSelf());
  EXPECT_EQ(lobby.info->infoImg->sprite, InfoSprite(EntityType::Fighter, 3));
  EXPECT_EQ(lobby.info->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 3)));
  EXPECT_EQ(lobby.info->healthText->text, std::to_string(ExpectedHealth(EntityType::Fighter, 3)));
  EXPECT_TRUE(lobby.info->isNewCard);
  // Both badges of the collection and the top panel's show the unseen card at once.
  EXPECT_TRUE(lobby.cp->fighterKnob->activeSelf());
  EXPECT_EQ(lobby.cp->fighterKnobText->text, "1");
  EXPECT_FALSE(lobby.cp->archerKnob->activeSelf());
  EXPECT_TRUE(Active(lobby.cp->cardsKnob));
  EXPECT_TRUE(lobby.ui->collectionKnob->activeSelf());

  // A second new Fighter card before the player looks: 2, still shown.
  lobby.info->CloseCardInfo();
  lobby.MergeArrival(EntityType::Fighter, 2, 5);
  EXPECT_EQ(Pref("have_new_card_fighter"), 2);
  EXPECT_EQ(lobby.cp->fighterKnobText->text, "2");
  EXPECT_TRUE(lobby.cp->fighterKnob->activeSelf());
  EXPECT_TRUE(lobby.ui->collectionKnob->activeSelf());
}

TEST_F(CollectionTest, OnlyAMergeArrivalOfAnUnseenKindAndLevelOpensACard) {
  lobby.MergeArrival(EntityType::Archer, 2, 3);
  lobby.info->CloseCardInfo();
  lobby.Frames(60);
  // Already open, or added without the arrival effect, or to the first empty slot: no card.
  lobby.MergeArrival(EntityType::Archer, 2, 4);
  lobby.grid->AddEntity(EntityType::Archer, 5, false, 6, false);
  lobby.grid->AddEntity(EntityType::Archer, 6, true, -1, false);
  EXPECT_FALSE(Active(lobby.info->gameObject()));
  EXPECT_EQ(Pref("have_new_card_archer"), 1);
  EXPECT_EQ(Pref("HaveCard_ArcherLVL5"), -99);
  EXPECT_EQ(Pref("HaveCard_ArcherLVL6"), -99);
}

TEST_F(CollectionTest, ViewingAKindClearsOnlyThatKindsCounter) {
  lobby.MergeArrival(EntityType::Fighter, 3, 4);
  lobby.info->CloseCardInfo();
  lobby.MergeArrival(EntityType::Archer, 4, 5);
  lobby.info->CloseCardInfo();
  lobby.Frames(1);

  // The collection opens on the Fighter list: the Fighter counter is seen at once.
  lobby.cp->OpenCollectionPanel();
  EXPECT_EQ(Pref("have_new_card_fighter"), 0);
  EXPECT_EQ(Pref("have_new_card_archer"), 1);
  EXPECT_FALSE(lobby.cp->fighterKnob->activeSelf());
  EXPECT_TRUE(lobby.cp->archerKnob->activeSelf());
  EXPECT_EQ(lobby.cp->archerKnobText->text, "1");
  EXPECT_EQ(lobby.cp->fighterKnobText->text, "0");
  EXPECT_TRUE(lobby.ui->collectionKnob->activeSelf());
  EXPECT_EQ(lobby.cp->openedCardsInfo->text, "you opened 4 cards out of 20");

  lobby.cp->OpenArcherCollection();
  EXPECT_TRUE(Active(lobby.cp->archerCollection));
  EXPECT_FALSE(Active(lobby.cp->fighterCollection));
  EXPECT_EQ(lobby.cp->fighterBtn->sprite, kFighterTabOff);
  EXPECT_EQ(lobby.cp->archerBtn->sprite, kArcherTabOn);
  EXPECT_EQ(Pref("have_new_card_archer"), 0);
  EXPECT_FALSE(lobby.cp->archerKnob->activeSelf());
  EXPECT_FALSE(lobby.ui->collectionKnob->activeSelf());
  // The Archer list's cards refresh as they are shown.
  EXPECT_EQ(lobby.cp->FindCard(EntityType::Archer, 4)->damageText->text, std::to_string(ExpectedDamage(EntityType::Archer, 4)));

  lobby.cp->OpenFighterCollection();
  EXPECT_EQ(lobby.cp->fighterBtn->sprite, kFighterTabOn);
  EXPECT_EQ(lobby.cp->archerBtn->sprite, kArcherTabOff);
  EXPECT_TRUE(Active(lobby.cp->fighterCollection));
  EXPECT_FALSE(Active(lobby.cp->archerCollection));

  // The collection button's badge follows when the lobby comes back.
  lobby.cp->CloseCollectionPanel();
  lobby.collection->gameObject()->SetActive(false);
  lobby.collection->gameObject()->SetActive(true);
  EXPECT_FALSE(Active(lobby.cp->cardsKnob));
}

// A tab clears its own kind's counter and leaves the other kind's, whichever list was on
// show when it was pressed.
TEST_F(CollectionTest, ATabClearsOnlyItsOwnKindsCounterWhateverListIsShown) {
  lobby.cp->OpenCollectionPanel();  // on the Fighter list
  ASSERT_TRUE(Active(lobby.cp->fighterCollection));
  engine::PlayerPrefs::SetInt("have_new_card_fighter", 1);
  engine::PlayerPrefs::SetInt("have_new_card_archer", 2);
  lobby.cp->OpenArcherCollection();
  EXPECT_EQ(Pref("have_new_card_archer"), 0);
  EXPECT_EQ(Pref("have_new_card_fighter"), 1);
  EXPECT_EQ(lobby.cp->fighterKnobText->text, "1");

  engine::PlayerPrefs::SetInt("have_new_card_archer", 3);  // the Archer list is on show
  lobby.cp->OpenFighterCollection();
  EXPECT_EQ(Pref("have_new_card_fighter"), 0);
  EXPECT_EQ(Pref("have_new_card_archer"), 3);
  EXPECT_EQ(lobby.cp->archerKnobText->text, "3");
  EXPECT_TRUE(lobby.cp->archerKnob->activeSelf());
}

TEST_F(CollectionTest, TheCollectionDoesNotOpenWhileTheBoardIsBusy) {
  lobby.grid->isDrag = true;
  lobby.cp->OpenCollectionPanel();
  EXPECT_FALSE(Active(lobby.cp->panel));
  lobby.grid->isDrag = false;
  lobby.grid->canMove = false;
  lobby.cp->OpenCollectionPanel();
  EXPECT_FALSE(Active(lobby.cp->panel));
  lobby.grid->canMove = true;
  lobby.cp->OpenCollectionPanel();
  EXPECT_TRUE(Active(lobby.cp->panel));
}

TEST_F(CollectionTest, ClickingACardShowsItAsSeenAndClosingSendsNothing) {
  lobby.MergeArrival(EntityType::Fighter, 4, 4);
  lobby.info->CloseCardInfo();
  ASSERT_TRUE(lobby.BonusOpen()) << "closing the new card offered a bonus unit";
  lobby.offer->Close();
  lobby.Frames(120);  // the new card's flight ends
  lobby.cp->OpenCollectionPanel();

  lobby.cp->FindCard(EntityType::Fighter, 4)->OnClick();
  ASSERT_TRUE(Active(lobby.info->gameObject()));
  EXPECT_EQ(lobby.info->buttonText->text, "OK");
  EXPECT_FALSE(lobby.info->newCardTitle->activeSelf());
  EXPECT_FALSE(lobby.info->newCardParticle->activeSelf());
  EXPECT_EQ(lobby.info->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 4)));
  lobby.info->CloseCardInfo();
  EXPECT_FALSE(Active(lobby.info->gameObject()));
  EXPECT_EQ(lobby.InUse("FlyCard"), 0);
  EXPECT_FALSE(lobby.BonusOpen());

  // A locked card opens too, with its unit's stats.
  lobby.cp->FindCard(EntityType::Fighter, 9)->OnClick();
  EXPECT_TRUE(Active(lobby.info->gameObject()));
  EXPECT_EQ(lobby.info->damageText->text, std::to_string(ExpectedDamage(EntityType::Fighter, 9)));
}

TEST_F(CollectionTest, AMissingCardIsOnlyReported) {
  lobby.cp->allCollectionCards.pop_back();  // ArcherLVL10
  engine::LogCapture log;
  lobby.cp->ShowCardInfo(EntityType::Archer, 10, false);
  EXPECT_TRUE(log.Contains("Missing collection card: ArcherLVL10"));
  EXPECT_FALSE(Active(lobby.info->gameObject()));
}

TEST_F(CollectionTest, ANewCardFliesToTheCollectionButtonAfterAPause) {
  lobby.MergeArrival(EntityType::Archer, 2, 4);
  engine::Vec2 from = game::ScreenCenter(*engine::RectTransform::Of(lobby.info->gameObject()));
  engine::Vec2 to = game::ScreenCenter(*engine::RectTransform::Of(lobby.collection->gameObject()));
  lobby.info->CloseCardInfo();
  EXPECT_FALSE(Active(lobby.info->gameObject()));
  EXPECT_FALSE(lobby.BonusOpen()) << "a level-2 card offers no bonus unit";
  auto* card = lobby.Flying<game::FlyCard>("FlyCard");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->gameObject()->parent(), lobby.lobbyPanel);
  EXPECT_EQ(card->img->sprite, kFlyCardSprite);
  auto at = [&] { return game::ScreenCenter(*card->tr); };
  auto near = [](engine::Vec2 a, engine::Vec2 b) { return std::fabs(a.x - b.x) < 1.5f && std::fabs(a.y - b.y) < 1.5f; };
  EXPECT_TRUE(near(at(), from));

  // Progress 2 per second: it stands for 0.25 s, glides for 0.5 s, then goes home.
  lobby.Frames(14);
  EXPECT_TRUE(near(at(), from));
  lobby.Frames(16);  // progress 1.0: half way
  EXPECT_TRUE(near(at(), from + (to - from) * 0.5f)) << at().x << "," << at().y;
  lobby.Frames(14);
  EXPECT_TRUE(card->gameObject()->activeSelf());
  lobby.Frames(2);
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_EQ(card->gameObject()->parent(), lobby.pool->gameObject());
}

}  // namespace
