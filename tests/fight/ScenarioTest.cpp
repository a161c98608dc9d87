// The real program driven by scenario scripts, as a player would play it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/files/Files.h"
#include "tests/support/AppRunner.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/SaveDataRecord.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own data directory, which the program started by `Play` uses for its save and
// prefs. Files put there before `Play` are the state the program starts from; an empty directory
// means a first start.
class Scenario : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dataDir); }

  // The seed is passed on the command line and is the same by default, so a fight plays out alike
  // on each run and the scripts can count on its outcome.
  scenariotest::AppResult Play(const std::string& script, int seed = 1) {
    return scenariotest::RunScenario(dataDir, script, scratch.Path(), {"--seed", std::to_string(seed)});
  }

  // Must stay declared before `dataDir`, whose initializer calls it; members are initialized in
  // order of declaration.
  mftest::TempDir scratch;
  std::string dataDir = scratch.File("data");
};

// Plain substring search, so the expected pieces must match the dump's text exactly, including key
// order and the lack of spaces.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Scenario, FreshStartLostFightIsReplayedAgainstTheSameEnemies) {
  // The first dump shows the lobby before the fight, the second the lobby after the replay. The
  // script waits for ReplayButton separately, after the Result state, before it presses the
  // button.
  scenariotest::AppResult run = Play(
      "until log=\"Empty save data. Creating New\" 20\n"
      "frames 2\n"
      "dump state\n"
      "press StartFightButton\n"
      "until state=Result 60\n"
      "until visible=ReplayButton 20\n"
      "press ReplayButton\n"
      "until state=Lobby 20\n"
      "dump state\n"
      "dump prefs\n");
  ASSERT_EQ(run.exitCode, 0);
  auto states = run.DumpLines("state");
  ASSERT_EQ(states.size(), 2u);
  // Ends inside the array on purpose: it pins the type, level and full health of the first enemy
  // and leaves the rest open. The same text is looked for in both dumps, which is how the replay
  // is shown to bring back the same opponent.
  const std::string enemies = "\"enemyArmy\":[{\"type\":\"Fighter\",\"level\":1,\"health\":60";
  EXPECT_TRUE(Has(states[0], "\"gameState\":\"Lobby\"")) << states[0];
  EXPECT_TRUE(Has(states[0], enemies)) << states[0];
  EXPECT_TRUE(Has(states[1], "\"level\":{\"chapter\":0,\"level\":0,\"global\":0,\"loop\":0}")) << states[1];
  EXPECT_TRUE(Has(states[1], enemies)) << states[1];
  EXPECT_TRUE(Has(states[1], "\"board\":[{\"type\":\"Fighter\",\"level\":1},{\"type\":\"Archer\",\"level\":1},null"))
      << states[1];
  EXPECT_TRUE(run.Logged("TutorialController:0"));
  EXPECT_TRUE(run.Logged("ShowAds onNextLvel"));
  auto prefs = run.DumpLines("prefs");
  ASSERT_EQ(prefs.size(), 1u);
  EXPECT_TRUE(Has(prefs[0], "\"0_0_0\":\"FighterLVL1_2:ArcherLVL1_12\"")) << prefs[0];
}

TEST_F(Scenario, MergeThenWinLeadsIntoTheNextRoom) {
  // A player past the tutorial, with a second level-1 Fighter bought onto slot 2.
  ASSERT_TRUE(engine::PlayerPrefs::Open(dataDir));
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  engine::PlayerPrefs::Close();
  game::SaveData save;
  save.moneyCount = 30;
  save.currentPlayerLevel = 1;
  save.currentPlayerExperience = 100;
  // The third number is the board slot: Fighters on 0 and 2 can merge, with the Archer between
  // them on 1.
  save.allEntity = std::vector<std::optional<game::EntityData>>{game::EntityData{game::EntityType::Fighter, 1, 0},
                                                                game::EntityData{game::EntityType::Archer, 1, 1},
                                                                game::EntityData{game::EntityType::Fighter, 1, 2}};
  // Stores empty skill lists, which is different from leaving the optionals without a value.
  save.activeSkills.emplace();
  save.passiveSkills.emplace();
  std::string err;
  ASSERT_TRUE(engine::Files::WriteAtomic(dataDir + "/SaveData.dat", game::EncodeSaveData(save), err)) << err;

  // Waits for the loaded save, where a fresh start waits for the empty one. The merge opens a new
  // card that has to be closed before the fight can be started, and the script then waits for
  // NextButton, which needs a win.
  scenariotest::AppResult run = Play(
      "until log=\"Game data loaded!\" 20\n"
      "frames 2\n"
      "drag 2 0\n"
      "frames 20\n"
      "dump state\n"
      "until visible=CardInfoButton 5\n"
      "press CardInfoButton\n"
      "press StartFightButton\n"
      "until state=Result 60\n"
      "until visible=NextButton 20\n"
      "press NextButton\n"
      "until state=Lobby 30\n"
      "dump state\n"
      "dump prefs\n");
  ASSERT_EQ(run.exitCode, 0);
  auto states = run.DumpLines("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(Has(states[0], "\"board\":[{\"type\":\"Fighter\",\"level\":2},{\"type\":\"Archer\",\"level\":1},null"))
      << states[0];
  // The win moves both the level and the global count from 0 to 1, while the lost fight above
  // leaves them at 0.
  EXPECT_TRUE(Has(states[1], "\"level\":{\"chapter\":0,\"level\":1,\"global\":1,\"loop\":0}")) << states[1];
  EXPECT_TRUE(Has(states[1], "\"enemyArmy\":[{\"type\":\"Fighter\",\"level\":2,\"health\":139")) << states[1];
  EXPECT_TRUE(Has(states[1], "\"gameState\":\"Lobby\"")) << states[1];
  EXPECT_TRUE(Has(states[1], "\"LobbyPanel\"")) << states[1];
  EXPECT_TRUE(run.Logged("Game data saved!"));
  auto prefs = run.DumpLines("prefs");
  ASSERT_EQ(prefs.size(), 1u);
  EXPECT_TRUE(Has(prefs[0], "\"1_0_1\":\"FighterLVL2_2:ArcherLVL1_12\"")) << prefs[0];
  EXPECT_TRUE(Has(prefs[0], "\"HaveCard_FighterLVL2\":1")) << prefs[0];
}

}  // namespace
