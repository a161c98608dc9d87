// The real program driven by scenario scripts: a player level reached in a fight opens the
// skill offer, which pauses the game; the card taken is owned, saved and back after a
// restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/files/Files.h"
#include "tests/support/AppRunner.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/SaveDataRecord.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The value of a top-level member of a dump line, as text.
std::string Member(const std::string& json, const std::string& key) {
  std::smatch m;
  if (std::regex_search(json, m, std::regex("\"" + key + "\":([^,}\\]]+)"))) return m[1];
  return {};
}

std::string VisibleList(const std::string& json) {
  size_t at = json.find("\"visible\":[");
  return at == std::string::npos ? std::string() : json.substr(at);
}
bool Visible(const std::string& json, const std::string& name) { return Has(VisibleList(json), "\"" + name + "\""); }

class SkillScenario : public ::testing::Test {
 protected:
  // A player past the tutorial, one experience point short of level 2, with an army that
  // beats the first room.
  void WriteSave(const game::SaveData& save) {
    ASSERT_TRUE(engine::PlayerPrefs::Open(dataDir));
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    std::string err;
    ASSERT_TRUE(engine::Files::WriteAtomic(dataDir + "/SaveData.dat", game::EncodeSaveData(save), err)) << err;
  }
  static game::SaveData StrongArmyOneShortOfLevelTwo() {
    game::SaveData save;
    save.moneyCount = 30;
    save.currentPlayerLevel = 1;
    save.currentPlayerExperience = 399;
    save.allEntity = std::vector<std::optional<game::EntityData>>{game::EntityData{game::EntityType::Fighter, 4, 0},
                                                                  game::EntityData{game::EntityType::Fighter, 4, 1},
                                                                  game::EntityData{game::EntityType::Archer, 4, 2}};
    save.activeSkills.emplace();
    save.passiveSkills.emplace();
    return save;
  }

  void SetUp() override { std::filesystem::create_directories(dataDir); }

  scenariotest::AppResult Play(const std::string& script, int seed = 1) {
    return scenariotest::RunScenario(dataDir, script, scratch.Path(), {"--seed", std::to_string(seed)});
  }

  mftest::TempDir scratch;
  std::string dataDir = scratch.File("data");
};

TEST_F(SkillScenario, LevelUpInAFightOffersSkillsAndTheCardTakenIsKept) {
  WriteSave(StrongArmyOneShortOfLevelTwo());
  scenariotest::AppResult run = Play(
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "press StartFightButton\n"
      "until visible=SkillOfferPanel 60\n"
      "dump state\n"
      "frames 30\n"
      "dump state\n"
      "press SkillCard0\n"
      "frames 1\n"
      "dump state\n"
      "frames 60\n"
      "dump state\n"
      "press SkillNoThanksButton\n"
      "frames 1\n"
      "dump state\n"
      "until state=Result 60\n"
      "dump save\n"
      "restart\n"
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "dump state\n");
  ASSERT_EQ(run.exitCode, 0) << run.All();
  auto states = run.DumpLines("state");
  ASSERT_EQ(states.size(), 6u) << run.All();

  // The level-up offer: game time stopped, three cards and the title, no way to decline.
  const std::string& open = states[0];
  EXPECT_EQ(Member(open, "timeScale"), "0") << open;
  EXPECT_TRUE(Has(open, "\"player\":{\"level\":2")) << open;
  for (const char* card : {"SkillCard0", "SkillCard1", "SkillCard2", "NewLevelTitle"}) EXPECT_TRUE(Visible(open, card)) << card;
  EXPECT_FALSE(Visible(open, "SkillNoThanksButton")) << open;
  EXPECT_FALSE(Visible(open, "SkillCardAd0")) << open;
  EXPECT_TRUE(Has(open, "\"skills\":{\"active\":[],\"passive\":[]}")) << open;
  // Thirty frames later game time has not moved.
  EXPECT_EQ(Member(states[1], "time"), Member(open, "time"));
  EXPECT_EQ(Member(states[1], "gameState"), "\"Fight\"");

  // The card taken is owned at level 1; the follow-up offer opens at once with the other two
  // cards, each behind an advertisement, and the decline button.
  const std::string& followUp = states[2];
  std::smatch m;
  ASSERT_TRUE(std::regex_search(followUp, m, std::regex("\"skills\":\\{\"active\":\\[(.*?)\\],\"passive\":\\[(.*?)\\]\\}")))
      << followUp;
  std::string owned = std::string(m[1]) + std::string(m[2]);
  ASSERT_TRUE(std::regex_match(owned, std::regex("\\{\"type\":\"[A-Za-z_]+\",\"level\":1\\}"))) << owned;
  EXPECT_EQ(Member(followUp, "timeScale"), "0");
  EXPECT_TRUE(Visible(followUp, "SkillNoThanksButton"));
  EXPECT_FALSE(Visible(followUp, "SkillCard0"));
  EXPECT_TRUE(Visible(followUp, "SkillCard1") && Visible(followUp, "SkillCard2"));
  EXPECT_TRUE(Visible(followUp, "SkillCardAd1") && Visible(followUp, "SkillCardAd2"));
  EXPECT_FALSE(Visible(followUp, "NewLevelTitle"));
  // The flying icon lands and the owned skill's icon is shown on the in-fight panel.
  EXPECT_TRUE(Visible(states[3], "SkillIcon0")) << states[3];
  EXPECT_FALSE(Visible(states[3], "FlyingSkill")) << states[3];

  // Declining closes the offer and the fight goes on.
  EXPECT_EQ(Member(states[4], "timeScale"), "1");
  EXPECT_FALSE(Visible(states[4], "SkillOfferPanel"));

  // The gain was saved and comes back after a restart, without an offer.
  auto saves = run.DumpLines("save");
  ASSERT_EQ(saves.size(), 1u);
  bool active = Has(owned, "Active_");
  EXPECT_TRUE(Has(saves[0], active ? "\"activeSkills\":[{" : "\"passiveSkills\":[{")) << saves[0];
  EXPECT_TRUE(Has(states[5], "\"skills\":{\"active\":[" + std::string(m[1]) + "],\"passive\":[" + std::string(m[2]) + "]}"))
      << states[5];
  EXPECT_EQ(Member(states[5], "timeScale"), "1");
  EXPECT_FALSE(Visible(states[5], "SkillOfferPanel"));
}

TEST_F(SkillScenario, ASavedChainLightningCastFromItsButtonKillsAndPays) {
  game::SaveData save = StrongArmyOneShortOfLevelTwo();
  save.currentPlayerExperience = 100;  // no level-up in this fight
  save.activeSkills = std::vector<std::optional<game::SkillData>>{
      game::SkillData{game::SkillType::Active_ChainLighting, game::SkillActiveType::Active, 5}};
  WriteSave(save);
  scenariotest::AppResult run = Play(
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "dump state\n"
      "press StartFightButton\n"
      "frames 2\n"
      "press SkillButton0\n"
      "frames 30\n"
      "dump state\n");
  ASSERT_EQ(run.exitCode, 0) << run.All();
  auto states = run.DumpLines("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(Has(states[0], "\"skills\":{\"active\":[{\"type\":\"Active_ChainLighting\",\"level\":5}],\"passive\":[]}"))
      << states[0];
  EXPECT_FALSE(Visible(states[0], "SkillButton0"));  // the buttons show in fights only
  // Half a second into the fight, before the armies meet, the bolt has killed both enemies
  // and their coins are credited.
  EXPECT_TRUE(Visible(states[1], "SkillButton0"));
  EXPECT_TRUE(Has(states[1],
                  "\"enemyArmy\":[{\"type\":\"Fighter\",\"level\":1,\"health\":60,\"currentHealth\":0,\"isDeath\":true},"
                  "{\"type\":\"Archer\",\"level\":1,\"health\":30,\"currentHealth\":0,\"isDeath\":true}]"))
      << states[1];
  EXPECT_GT(std::stoi(Member(states[1], "collectMoneyCount")), 0);
  EXPECT_GT(std::stoi(Member(states[1], "moneyCount")), 30);
}

TEST_F(SkillScenario, APlayerHoldingTheMostSkillsSeesAnIconForEach) {
  // Five of each kind: three reached the limit, two more came from the same offer's cards.
  game::SaveData save = StrongArmyOneShortOfLevelTwo();
  save.currentPlayerExperience = 100;
  save.activeSkills.emplace();
  save.passiveSkills.emplace();
  for (int i = 0; i < 5; ++i) {
    save.activeSkills->push_back(game::SkillData{static_cast<game::SkillType>(i), game::SkillActiveType::Active, 1});
    save.passiveSkills->push_back(game::SkillData{static_cast<game::SkillType>(6 + i), game::SkillActiveType::Passive, 1});
  }
  WriteSave(save);
  scenariotest::AppResult run = Play(
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "press StartFightButton\n"
      "frames 2\n"
      "dump state\n");
  ASSERT_EQ(run.exitCode, 0) << run.All();
  auto states = run.DumpLines("state");
  ASSERT_EQ(states.size(), 1u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Visible(states[0], "SkillIcon" + std::to_string(i))) << i << states[0];
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Visible(states[0], "SkillButton" + std::to_string(i))) << i;
}

TEST_F(SkillScenario, AfterAFreePickTheLeftFollowUpCardCanBeBoughtWithAnAdvertisement) {
  WriteSave(StrongArmyOneShortOfLevelTwo());
  scenariotest::AppResult run = Play(
      "until log=\"Game data loaded!\" 20\n"
      "ads ready\n"
      "frames 2\n"
      "press StartFightButton\n"
      "until visible=SkillOfferPanel 60\n"
      "press SkillCard0\n"
      "frames 60\n"
      "press SkillCard1\n"
      "frames 5\n"
      "dump state\n");
  ASSERT_EQ(run.exitCode, 0) << run.All();
  EXPECT_TRUE(run.Logged("Rewarded Load : add_skill : GetSkill")) << run.All();
  auto states = run.DumpLines("state");
  ASSERT_EQ(states.size(), 1u);
  // The free card and the one paid by the advertisement are both owned.
  const engine::json::Value* state = run.Dumps("state").front();
  EXPECT_EQ((*state)["skills"]["active"].size() + (*state)["skills"]["passive"].size(), 2u) << states[0];
}

}  // namespace
