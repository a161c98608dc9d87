// Buying units: the price rule, the three looks of a button, and what a press does in coin
// and advertisement mode.
#include "game/merge/BuyEntityButton.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "content/assets/SpriteId.h"
#include "content/balance/Balance.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/data/BalanceTable.h"
#include "game/data/DebugBalance.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/FlyCoin.h"
#include "tests/game/lobby/LobbyScene.h"

namespace {

using game::BuyEntityButton;
using game::EntityType;

// Background sprites of a button that can be pressed to effect, with coins or an advertisement,
// and of one that cannot.
constexpr engine::SpriteId kOn = content::assets::sprite::button_blue, kOff = content::assets::sprite::button_grey;

TEST(BuyPriceTest, TheBuiltInTableGivesTheDesignedPrices) {
  const game::BalanceTable table = content::BuildBalanceTable();
  // With no purchases the price is the base; after n purchases it is the base times the
  // coefficient to the power n + 1. The figures fit a coefficient of 1.19: 50 * 1.19^2 = 70.8
  // gives 71 after one purchase and 50 * 1.19^3 = 84.3 gives 84 after two, so the first power
  // (59.5) is skipped.
  const int expected[] = {50, 71, 84, 100, 119, 142};
  for (int n = 0; n < 6; ++n)
    EXPECT_EQ(game::BuyPrice(engine::RoundToInt(table.Get("BASE PRICE")), table.Get("PRICE COEFFICIENT"), n), expected[n])
        << "after " << n << " bought";
}

TEST(BuyPriceTest, RoundsHalvesToEvenAndSaturates) {
  // 50 * 1.5^2 is a tie between 112 and 113 and goes to the even 112; likewise 4.5 below goes to
  // 4. Rounding halves up would give 113 and 5.
  EXPECT_EQ(game::BuyPrice(50, 1.5f, 1), 112);  // 112.5
  EXPECT_EQ(game::BuyPrice(2, 1.5f, 1), 4);     // 4.5
  // The exponent is one more than the count, so the largest count also checks that adding one does
  // not wrap around.
  EXPECT_EQ(game::BuyPrice(50, 1.19f, INT32_MAX), INT32_MAX);
  // 50 * 1.19^501 is about 3.5e39, beyond a float as well as an int32_t, so the limit must be
  // applied before the conversion to an integer.
  EXPECT_EQ(game::BuyPrice(50, 1.19f, 500), INT32_MAX);
}

class BuyEntityButtonTest : public lobbytest::LobbyScene {
 protected:
  void SetUp() override {
    LobbyScene::SetUp();
    // The buttons belong to the scene that Start builds, so they can be looked up only after it. A
    // failed assertion in SetUp keeps the test body from running with null pointers.
    Start();
    fighter = world->Find("BuyFighterButton")->GetComponent<BuyEntityButton>();
    archer = world->Find("BuyArcherButton")->GetComponent<BuyEntityButton>();
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(archer, nullptr);
  }
  // Which of the four panels shows ("Active", "Unactive", "AdActive", "AdUnactive"; "" for
  // none or several).
  static std::string Look(const BuyEntityButton* b) {
    std::string shown;
    int count = 0;
    for (engine::GameObject* p : {b->_activePanel, b->_unactivePanel, b->_adActivePanel, b->_adUnactivePanel})
      if (p->activeSelf()) {
        // A panel is named after its button with the look appended, so cutting off the button's
        // name leaves the look: "BuyFighterButtonAdActive" gives "AdActive". Renaming the panels
        // breaks this, and a name shorter than the button's makes substr throw.
        shown = p->name.substr(b->gameObject()->name.size());
        ++count;
      }
    return count == 1 ? shown : "";
  }

  BuyEntityButton* fighter = nullptr;
  BuyEntityButton* archer = nullptr;
};

TEST_F(BuyEntityButtonTest, PricesStartAtTheBaseAndRiseIndependentlyPerKind) {
  EXPECT_EQ(fighter->_currentPrice, 50);
  EXPECT_EQ(fighter->_priceText->text, "50");
  gc()->moneyCount = 1000;
  Frames(1);
  fighter->OnBuy();
  fighter->OnBuy();
  // The number bought is kept in the preferences under a key for the kind, and the price follows
  // from it: two fighters bought make the next one 84, while the archers stay at 50.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FighterBuyCount"), 2);
  EXPECT_EQ(fighter->_currentPrice, 84);
  EXPECT_EQ(fighter->_priceText->text, "84");
  EXPECT_EQ(archer->_currentPrice, 50);
  // Each press pays the price shown before it, 50 and then 71, which leaves 879.
  EXPECT_EQ(gc()->moneyCount, 1000 - 50 - 71);
}

TEST_F(BuyEntityButtonTest, ACoinPurchasePaysPlacesAUnitAndSaves) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  // Takes slot 0, so the unit bought below has to land in slot 1, the first free one.
  Place(EntityType::Fighter, 1, 0);
  gc()->moneyCount = 60;
  // Deliberately out of step with the balance of 60. The purchase sets the counter from the new
  // balance, 60 - 50 = 10; taking the price off the old counter would show -40.
  gc()->moneyCountVisible = 10;
  Frames(1);
  fighter->OnBuy();
  EXPECT_EQ(gc()->moneyCount, 10);
  EXPECT_EQ(gc()->moneyCountVisible, 10);
  ASSERT_NE(grid()->EntityAt(1), nullptr);
  EXPECT_EQ(grid()->EntityAt(1)->entityType, EntityType::Fighter);
  EXPECT_EQ(grid()->EntityAt(1)->entityLevel, 1);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(fighter->_currentPrice, 71);
}

// A purchase while coins still fly to the counter (a kill's or the wheel's): the counter
// shows the balance without them, and the coins make up the rest as they land. (Setting the
// counter to the balance counted them twice: 1459 shown with 861 owned on the frugal
// policy's seed 107.)
TEST_F(BuyEntityButtonTest, BuyingWhileCoinsFlyCountsThoseCoinsOnce) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  Place(EntityType::Fighter, 1, 0);
  gc()->moneyCount = 110;  // 50 of them on their way
  gc()->moneyCountVisible = 60;
  // An active coin from the pool counts as in flight with the amount it carries, which the
  // assertion on InFlight confirms before the purchase.
  engine::GameObject* coin = game::ObjectPooling::Instante()->GetObject("FlyCoin", true);
  ASSERT_NE(coin, nullptr);
  coin->GetComponent<game::FlyCoin>()->moneyCount = 50;
  ASSERT_EQ(game::FlyCoin::InFlight(), 50);
  fighter->OnBuy();
  EXPECT_EQ(gc()->moneyCount, 60);
  // The balance drops from 110 to 60, and the 50 still flying are left out of the counter, which
  // gives 10.
  EXPECT_EQ(gc()->moneyCountVisible, 10);
  EXPECT_EQ(gc()->moneyCountVisible + game::FlyCoin::InFlight(), gc()->moneyCount) << "once the coin lands";
}

TEST_F(BuyEntityButtonTest, PressesThatCannotBeServedDoNothing) {
  // One coin short of the first price of 50.
  gc()->moneyCount = 49;
  Frames(1);
  fighter->OnBuy();  // too poor
  // Enough coins from here on, so that a refusal comes from the drag, the drop or the full board
  // and not from the price.
  gc()->moneyCount = 500;
  grid()->isDrag = true;
  fighter->OnBuy();  // a unit is being dragged
  grid()->isDrag = false;
  grid()->canMove = false;
  fighter->OnBuy();  // a drop is under way
  grid()->canMove = true;
  // The three refusals so far are silent; the notice belongs to the full board alone.
  EXPECT_FALSE(ui()->noEmptyCellsInfo->activeSelf());
  FillBoard();
  fighter->OnBuy();  // no free slot: the player is told the board is full
  EXPECT_EQ(gc()->moneyCount, 500);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("FighterBuyCount"));
  EXPECT_TRUE(ui()->noEmptyCellsInfo->activeSelf());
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
  // The full board comes last because nothing clears it between rows. Enough coins give "Active"
  // at either level tried; with 49, level 0 shows "Unactive", and level 1 turns to advertisements,
  // where both a ready one and a free slot are needed for "AdActive".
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
    gc()->moneyCount = c.money;
    lc()->currentGlobalLevel = c.globalLevel;
    fake->ready = c.ready;
    if (c.boardFull) FillBoard();
    Frames(1);
    EXPECT_EQ(Look(fighter), c.look);
    EXPECT_EQ(fighter->_img->sprite, c.sprite);
    EXPECT_EQ(fighter->_priceText->gameObject()->activeSelf(), c.priceShown);
    // The std::string makes this compare the text rather than two pointers. "AdActive" has a grey
    // price too, though it is hidden in that look.
    EXPECT_EQ(fighter->_priceText->color, c.look == std::string("Active") ? BuyEntityButton::kWhite : BuyEntityButton::kGrey);
  }
}

TEST_F(BuyEntityButtonTest, AnAdvertisementPressTellsAFullBoardAndAMissingAdvertisementFirst) {
  // No coins and a level past the first put the button in advertisement mode.
  gc()->moneyCount = 0;
  lc()->currentGlobalLevel = 1;
  FillBoard();
  Frames(1);
  engine::LogCapture log;
  fighter->OnBuy();
  EXPECT_TRUE(ui()->noEmptyCellsInfo->activeSelf());
  EXPECT_FALSE(ui()->noAdInfo->activeSelf());

  // With the board empty again, the missing advertisement is the one reason left for the second
  // refusal.
  grid()->ClearGrid();
  fake->ready = false;
  Frames(1);
  fighter->OnBuy();
  EXPECT_TRUE(ui()->noAdInfo->activeSelf());
  // The log spans both presses, so this shows that neither of them requested an advertisement.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("Rewarded Load"), std::string::npos) << line;
}

TEST_F(BuyEntityButtonTest, AnAdvertisementPressRequestsFreeUnitsOnlyWhileNoneIsInFlight) {
  gc()->moneyCount = 0;
  lc()->currentGlobalLevel = 1;
  Frames(1);
  engine::LogCapture log;
  archer->OnBuy();
  EXPECT_TRUE(log.Contains("Rewarded Load : get_archer_reward : BuyArcher"));
  EXPECT_EQ(reward()->rewardType, game::AdRewardType::BuyArcher);
  log.Clear();
  fighter->OnBuy();  // the archers' advertisement is still in flight
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("Rewarded Load"), std::string::npos) << line;

  // Getting the focus back ends the advertisement and hands out its reward, two archers of level
  // 1. No coins are taken and the price stays at 50, so units from advertisements do not count as
  // bought.
  world->SetApplicationFocus(true);
  EXPECT_EQ(UnitsOnBoard(EntityType::Archer, 1), 2);
  EXPECT_EQ(gc()->moneyCount, 0);
  EXPECT_EQ(archer->_currentPrice, 50);
  // With the reward handed out nothing is in flight any more, and the press refused above now goes
  // through.
  fighter->OnBuy();
  EXPECT_TRUE(log.Contains("Rewarded Load : get_fighter_reward : BuyFighter"));
}

}  // namespace
