// The card collection and the bonus units played through the real program: a merge opens
// a level-3 card, its bonus offer is declined, and the parked offer is still in the lobby
// after a restart; taking a parked offer through an advertisement puts the unit on the
// board.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/serialization/json/Reader.h"
#include "game/data/SaveDataRecord.h"
#include "tests/support/AppRunner.h"

namespace {

using engine::json::Value;
using scenariotest::AppResult;

bool VisibleIn(const Value& state, const std::string& name) {
  for (const Value& v : state["visible"].items())
    if (v.AsString() == name) return true;
  return false;
}

class CollectionScenario : public ::testing::Test {
 protected:
  void SetUp() override { data = scratch.File("data"); }

  // A player past the tutorial with two level-2 Fighters (slots 0 and 2) and an Archer.
  void WritePlayerWithTwoLevel2Fighters() {
    ASSERT_TRUE(engine::PlayerPrefs::Open(data));
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    game::SaveData save;
    save.moneyCount = 30;
    save.currentPlayerLevel = 1;
    save.currentPlayerExperience = 100;
    save.allEntity = std::vector<std::optional<game::EntityData>>{game::EntityData{game::EntityType::Fighter, 2, 0},
                                                                  game::EntityData{game::EntityType::Archer, 1, 1},
                                                                  game::EntityData{game::EntityType::Fighter, 2, 2}};
    save.activeSkills.emplace();
    save.passiveSkills.emplace();
    std::string err;
    ASSERT_TRUE(engine::Files::WriteAtomic(data + "/SaveData.dat", game::EncodeSaveData(save), err)) << err;
  }

  AppResult Play(const std::string& script) {
    AppResult r = scenariotest::RunScenario(data, script, scratch.Path());
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
    EXPECT_TRUE(r.Errors().empty()) << (r.Errors().empty() ? "" : r.Errors().front());
    return r;
  }

  scenariotest::TempDir scratch;
  std::string data;
};

TEST_F(CollectionScenario, DeclinedBonusOfferWaitsInTheLobbyAcrossARestart) {
  WritePlayerWithTwoLevel2Fighters();
  AppResult r = Play(
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "dump prefs\n"
      "drag 2 0\n"
      "until visible=CardInfoPanel 5\n"
      "dump state\n"
      "press CardInfoButton\n"
      "until visible=BonusEntityPanel 5\n"
      "dump state\n"
      "press BonusNoThanksButton\n"
      "wait 2\n"
      "dump state\n"
      "dump prefs\n"
      "restart\n"
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "dump state\n"
      "press CollectionButton\n"
      "frames 2\n"
      "dump state\n");
  auto states = r.Dumps("state");
  auto prefs = r.Dumps("prefs");
  ASSERT_EQ(states.size(), 5u);
  ASSERT_EQ(prefs.size(), 2u);

  // Before the merge: the level-1 cards are open from the start, nothing is parked.
  EXPECT_EQ((*prefs[0])["prefs"]["HaveCard_FighterLVL1"].AsInt(), 1);
  EXPECT_EQ((*prefs[0])["prefs"]["HaveCard_ArcherLVL1"].AsInt(), 1);
  EXPECT_FALSE((*prefs[0])["prefs"].Has("HaveCard_FighterLVL3"));

  // The merge opens the level-3 Fighter card as a new card, and the badges appear.
  const Value& opened = *states[0];
  EXPECT_TRUE(VisibleIn(opened, "CardInfoPanel"));
  EXPECT_TRUE(VisibleIn(opened, "NewCardTitle"));
  EXPECT_TRUE(VisibleIn(opened, "CardsKnob"));
  EXPECT_TRUE(VisibleIn(opened, "CollectionKnob"));
  EXPECT_EQ(opened["board"][0]["level"].AsInt(), 3);
  EXPECT_TRUE(opened["board"][2].isNull());

  // Closing it sends the card flying and offers a level-2 Fighter.
  const Value& offered = *states[1];
  EXPECT_TRUE(VisibleIn(offered, "BonusEntityPanel"));
  EXPECT_FALSE(VisibleIn(offered, "CardInfoPanel"));
  EXPECT_TRUE(VisibleIn(offered, "FlyCard"));

  // Declined: the offer is parked on the left lobby button and kept in the preferences.
  const Value& declined = *states[2];
  EXPECT_FALSE(VisibleIn(declined, "BonusEntityPanel"));
  EXPECT_TRUE(VisibleIn(declined, "BonusFighterButton"));
  EXPECT_FALSE(VisibleIn(declined, "BonusArcherButton"));
  EXPECT_FALSE(VisibleIn(declined, "FlyBonusEntity")) << "the picture has landed";
  const Value& kept = (*prefs[1])["prefs"];
  EXPECT_EQ(kept["RewardEntity_Fighter"].AsInt(), 2);
  EXPECT_FALSE(kept.Has("RewardEntity_Archer"));
  EXPECT_EQ(kept["HaveCard_FighterLVL3"].AsInt(), 1);
  EXPECT_EQ(kept["have_new_card_fighter"].AsInt(), 1);

  // After the restart the button is back; the collection counts 3 of 20 and viewing the
  // Fighter list clears its badge.
  EXPECT_TRUE(VisibleIn(*states[3], "BonusFighterButton"));
  EXPECT_FALSE(VisibleIn(*states[3], "BonusArcherButton"));
  EXPECT_TRUE(VisibleIn(*states[3], "CardsKnob"));
  EXPECT_TRUE(VisibleIn(*states[4], "CollectionPanel"));
  EXPECT_TRUE(VisibleIn(*states[4], "Card_FighterLVL3"));
  EXPECT_FALSE(VisibleIn(*states[4], "FighterKnob"));
  EXPECT_FALSE(VisibleIn(*states[4], "CollectionKnob"));
}

TEST_F(CollectionScenario, TakingAParkedOfferThroughAnAdvertisementPutsTheUnitOnTheBoard) {
  WritePlayerWithTwoLevel2Fighters();
  ASSERT_TRUE(engine::PlayerPrefs::Open(data));
  engine::PlayerPrefs::SetInt("RewardEntity_Fighter", 4);
  engine::PlayerPrefs::Close();
  AppResult r = Play(
      "until log=\"Game data loaded!\" 20\n"
      "ads ready\n"
      "frames 2\n"
      "press BonusFighterButton\n"
      "frames 10\n"
      "dump state\n"
      "dump prefs\n");
  if (!r.Logged("InitAds")) GTEST_SKIP() << "this headless runner brings in no stand-in ad manager at `ads`";
  EXPECT_TRUE(r.Logged("Rewarded Load : lobby : BonusEntity"));
  auto states = r.Dumps("state");
  auto prefs = r.Dumps("prefs");
  ASSERT_EQ(states.size(), 1u);
  ASSERT_EQ(prefs.size(), 1u);
  EXPECT_EQ((*states[0])["board"][3]["type"].AsString(), "Fighter");
  EXPECT_EQ((*states[0])["board"][3]["level"].AsInt(), 4);
  EXPECT_FALSE(VisibleIn(*states[0], "BonusFighterButton"));
  EXPECT_FALSE((*prefs[0])["prefs"].Has("RewardEntity_Fighter"));
}

}  // namespace
