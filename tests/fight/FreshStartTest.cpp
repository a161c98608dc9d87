/*
 * Boots the game over an empty data directory and checks the starting state twice, directly on the
 * controllers and prefs and again in the text dump.
 */
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

TEST_F(GameScene, FreshStartShowsTheLobbyWithTheStartingArmy) {
  Boot();
  ASSERT_NE(gc(), nullptr);
  EXPECT_EQ(content::CurrentGameState(*world), "Lobby");
  EXPECT_TRUE(log.Contains("Empty save data. Creating New"));
  EXPECT_EQ(gc()->moneyCount, 50);
  ASSERT_NE(grid()->EntityAt(0), nullptr);
  EXPECT_EQ(grid()->EntityAt(0)->entityType, game::EntityType::Fighter);
  EXPECT_EQ(grid()->EntityAt(1)->entityType, game::EntityType::Archer);
  // The first level's army: one level-1 Fighter and one level-1 Archer, stored as "0_0_0".
  ASSERT_EQ(gc()->enemyArmy.size(), 2u);
  // Each entry is a unit key, an underscore and its slot in the enemy formation: a level-1 Fighter
  // on slot 2, a level-1 Archer on slot 12.
  EXPECT_EQ(engine::PlayerPrefs::GetString("0_0_0"), "FighterLVL1_2:ArcherLVL1_12");
  std::string dump = Dump();
  EXPECT_NE(dump.find("\"gameState\":\"Lobby\""), std::string::npos) << dump;
  // The match ends at the first null, so slots after the third are not checked here.
  EXPECT_NE(dump.find("\"board\":[{\"type\":\"Fighter\",\"level\":1},{\"type\":\"Archer\",\"level\":1},null"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\"level\":{\"chapter\":0,\"level\":0,\"global\":0,\"loop\":0}"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"tutorialStep\":0"), std::string::npos) << dump;
  Frames(2);
  EXPECT_TRUE(Visible("LobbyPanel"));
  EXPECT_FALSE(Visible("ResultPanel"));
}

}  // namespace
}  // namespace mftest
