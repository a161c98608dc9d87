// Buying units: the price rule, the three looks of a button, and what a press does in coin
// and advertisement mode.
#include "game/merge/BuyEntityButton.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/data/BalanceTable.h"
#include "game/data/DebugBalance.h"
#include "tests/game/lobby/LobbyWorld.h"

namespace {

using game::BuyEntityButton;
using game::EntityType;

constexpr engine::SpriteId kOn{1}, kOff{2};  // the button's two pictures

TEST(BuyPriceTest, TheBuiltInTableGivesTheDesignedPrices) {
  const int expected[] = {50, 71, 84, 100, 119, 142};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(game::BuyPrice(50, 1.19f, n), expected[n]) << "after " << n << " bought";
}

TEST(BuyPriceTest, RoundsHalvesToEvenAndSaturates) {
  EXPECT_EQ(game::BuyPrice(50, 1.5f, 1), 112);  // 112.5
  EXPECT_EQ(game::BuyPrice(2, 1.5f, 1), 4);     // 4.5
  EXPECT_EQ(game::BuyPrice(50, 1.19f, INT32_MAX), INT32_MAX);
  EXPECT_EQ(game::BuyPrice(50, 1.19f, 500), INT32_MAX);
}

class BuyEntityButtonTest : public ::testing::Test {
 protected:
  BuyEntityButton* MakeButton(EntityType type, const std::string& name) {
    engine::World& w = *lobby.world;
    w.BeginHold();
    engine::GameObject* go = w.CreateGameObject(name);
    auto* b = go->AddComponent<BuyEntityButton>();
    b->_type = type;
    b->_activeSprite = kOn;
    b->_unactiveSprite = kOff;
    b->_img = go->AddComponent<engine::Image>();
    b->_activePanel = w.CreateGameObject("Active", go);
    b->_unactivePanel = w.CreateGameObject("Unactive", go);
    b->_adActivePanel = w.CreateGameObject("AdActive", go);
    b->_adUnactivePanel = w.CreateGameObject("AdUnactive", go);
    b->_priceText = w.CreateGameObject("Price", go)->AddComponent<engine::Text>();
    w.EndHold();
    return b;
  }
  void SetUp() override {
    fighter = MakeButton(EntityType::Fighter, "BuyFighter");
    archer = MakeButton(EntityType::Archer, "BuyArcher");
    game::BalanceTable table;
    table.Add("BASE PRICE", 50);
    table.Add("PRICE COEFFICIENT", 1.19f);
    game::DebugBalance::onLoaded.Invoke(table);
  }
  // Which of the four panels shows, by name ("" for none or several).
  static std::string Look(const BuyEntityButton* b) {
    std::string shown;
    int count = 0;
    for (engine::GameObject* p : {b->_activePanel, b->_unactivePanel, b->_adActivePanel, b->_adUnactivePanel})
      if (p->activeSelf()) {
        shown = p->name;
        ++count;
      }
    return count == 1 ? shown : "";
  }

  lobbytest::LobbyWorld lobby;
  BuyEntityButton* fighter = nullptr;
  BuyEntityButton* archer = nullptr;
};

TEST_F(BuyEntityButtonTest, PricesStartAtTheBaseAndRiseIndependentlyPerKind) {
  EXPECT_EQ(fighter->_currentPrice, 50);
  EXPECT_EQ(fighter->_priceText->text, "50");
  lobby.gc->moneyCount = 1000;
  lobby.Frames(1);
  fighter->OnBuy();
  fighter->OnBuy();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FighterBuyCount"), 2);
  EXPECT_EQ(fighter->_currentPrice, 84);
  EXPECT_EQ(fighter->_priceText->text, "84");
  EXPECT_EQ(archer->_currentPrice, 50);
  EXPECT_EQ(lobby.gc->moneyCount, 1000 - 50 - 71);
}

TEST_F(BuyEntityButtonTest, ACoinPurchasePaysPlacesAUnitAndSaves) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  lobby.Place(EntityType::Fighter, 1, 0);
  lobby.gc->moneyCount = 60;
  lobby.gc->moneyCountVisible = 10;
  lobby.Frames(1);
  fighter->OnBuy();
  EXPECT_EQ(lobby.gc->moneyCount, 10);
  EXPECT_EQ(lobby.gc->moneyCountVisible, 10);
  ASSERT_NE(lobby.grid->EntityAt(1), nullptr);
  EXPECT_EQ(lobby.grid->EntityAt(1)->entityType, EntityType::Fighter);
  EXPECT_EQ(lobby.grid->EntityAt(1)->entityLevel, 1);
  EXPECT_EQ(lobby.saves, 1);
  EXPECT_EQ(fighter->_currentPrice, 71);
}

TEST_F(BuyEntityButtonTest, PressesThatCannotBeServedDoNothing) {
  lobby.gc->moneyCount = 49;
  lobby.Frames(1);
  fighter->OnBuy();  // too poor
  lobby.gc->moneyCount = 500;
  lobby.grid->isDrag = true;
  fighter->OnBuy();  // a unit is being dragged
  lobby.grid->isDrag = false;
  lobby.grid->canMove = false;
  fighter->OnBuy();  // a drop is under way
  lobby.grid->canMove = true;
  EXPECT_FALSE(lobby.ui->noEmptyCellsInfo->activeSelf());
  lobby.FillBoard();
  fighter->OnBuy();  // no free slot: the player is told the board is full
  EXPECT_EQ(lobby.gc->moneyCount, 500);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("FighterBuyCount"));
  EXPECT_TRUE(lobby.ui->noEmptyCellsInfo->activeSelf());
}

TEST_F(BuyEntityButtonTest, TheLooksFollowCoinsLevelAndReadiness) {
  struct Case {
    int money;
    int globalLevel;
    bool ready;
    bool boardFull;
    const char* look;
    engine::SpriteId sprite;
    bool priceShown;
  };
  const Case cases[] = {
      {50, 0, true, false, "Active", kOn, true},
      {49, 0, true, false, "Unactive", kOff, true},  // the first level never offers ads
      {50, 3, true, false, "Active", kOn, true},
      {49, 1, true, false, "AdActive", kOn, false},
      {49, 1, false, false, "AdUnactive", kOff, false},
      {49, 1, true, true, "AdUnactive", kOff, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "money " << c.money << " level " << c.globalLevel << " ready " << c.ready << " full "
                                    << c.boardFull);
    lobby.gc->moneyCount = c.money;
    lobby.lc->currentGlobalLevel = c.globalLevel;
    lobby.fake->ready = c.ready;
    if (c.boardFull) lobby.FillBoard();
    lobby.Frames(1);
    EXPECT_EQ(Look(fighter), c.look);
    EXPECT_EQ(fighter->_img->sprite, c.sprite);
    EXPECT_EQ(fighter->_priceText->gameObject()->activeSelf(), c.priceShown);
    EXPECT_EQ(fighter->_priceText->color, c.look == std::string("Active") ? BuyEntityButton::kWhite : BuyEntityButton::kGrey);
  }
}

TEST_F(BuyEntityButtonTest, AnAdvertisementPressTellsAFullBoardAndAMissingAdvertisementFirst) {
  lobby.gc->moneyCount = 0;
  lobby.lc->currentGlobalLevel = 1;
  lobby.FillBoard();
  lobby.Frames(1);
  engine::LogCapture log;
  fighter->OnBuy();
  EXPECT_TRUE(lobby.ui->noEmptyCellsInfo->activeSelf());
  EXPECT_FALSE(lobby.ui->noAdInfo->activeSelf());

  lobby.grid->ClearGrid();
  lobby.fake->ready = false;
  lobby.Frames(1);
  fighter->OnBuy();
  EXPECT_TRUE(lobby.ui->noAdInfo->activeSelf());
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("Rewarded Load"), std::string::npos) << line;
}

TEST_F(BuyEntityButtonTest, AnAdvertisementPressRequestsFreeUnitsOnlyWhileNoneIsInFlight) {
  lobby.gc->moneyCount = 0;
  lobby.lc->currentGlobalLevel = 1;
  lobby.Frames(1);
  engine::LogCapture log;
  archer->OnBuy();
  EXPECT_TRUE(log.Contains("Rewarded Load : get_archer_reward : BuyArcher"));
  EXPECT_EQ(lobby.reward->rewardType, game::AdRewardType::BuyArcher);
  log.Clear();
  fighter->OnBuy();  // the archers' advertisement is still in flight
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("Rewarded Load"), std::string::npos) << line;

  lobby.world->SetApplicationFocus(true);
  EXPECT_EQ(lobby.UnitsOnBoard(EntityType::Archer, 1), 2);
  EXPECT_EQ(lobby.gc->moneyCount, 0);
  EXPECT_EQ(archer->_currentPrice, 50);
  fighter->OnBuy();
  EXPECT_TRUE(log.Contains("Rewarded Load : get_fighter_reward : BuyFighter"));
}

}  // namespace
