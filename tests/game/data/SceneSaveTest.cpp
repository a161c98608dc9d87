// What the game scene saves: the record it gathers from the live services, and a loaded
// record written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "tests/game/data/SaveTestSupport.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using savetest::ReadBytes;
using savetest::WriteBytes;

class SceneSave : public mftest::GameScene {
 protected:
  std::string SaveFile() const { return game::SaveLoadManager::SavePath(); }
  // A save as the app makes it, waited for.
  void Save() {
    game::SaveLoadManager::SaveData();
    game::SaveLoadManager::FlushSaves();
  }
  game::SaveData OnDisk() {
    game::SaveData d;
    std::string error;
    EXPECT_TRUE(game::DecodeSaveData(ReadBytes(SaveFile()), d, error)) << error;
    return d;
  }
};

// The player's level and experience are loaded as the record holds them, even past the
// level's next threshold (play reaches such totals: one orb raises one level at most, so
// 399 + 402 = 801 at level 2), and the next save writes back the very same file.
TEST_F(SceneSave, ALoadedPlayerLevelAndExperienceAreSavedBackUnchanged) {
  struct Case {
    int32_t level, experience;
  } cases[] = {{2, 1200}, {1, 1000}, {2, 801}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.experience));
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    game::SaveData record = game::SaveLoadManager::FreshRecord(50);
    record.currentPlayerLevel = c.level;
    record.currentPlayerExperience = c.experience;
    const std::vector<uint8_t> written = game::EncodeSaveData(record);
    // Written as another program (the platform's serializer) writes it: no checksums beside
    // it (those of the game's last save would not list it).
    std::filesystem::remove(SaveFile() + ".sum");
    WriteBytes(SaveFile(), written);
    Boot();
    EXPECT_EQ(plc()->currentLevel, c.level);
    EXPECT_EQ(plc()->currentExperience, c.experience);
    Save();
    EXPECT_EQ(ReadBytes(SaveFile()), written);
    world.reset();
  }
}

// A negative total cannot be played: it starts from 0, says so, and is saved as 0.
TEST_F(SceneSave, ANegativeLoadedExperienceStartsFromZero) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  game::SaveData record = game::SaveLoadManager::FreshRecord(50);
  record.currentPlayerLevel = 2;
  record.currentPlayerExperience = -5;
  WriteBytes(SaveFile(), game::EncodeSaveData(record));
  Boot();
  EXPECT_TRUE(log.Contains("Saved player experience -5 is negative; using 0"));
  EXPECT_EQ(plc()->currentLevel, 2);
  EXPECT_EQ(plc()->currentExperience, 0);
  Save();
  EXPECT_EQ(OnDisk().currentPlayerExperience, 0);
  EXPECT_EQ(OnDisk().currentPlayerLevel, 2);
}

// The four position fields come each from its own field of the level controller.
TEST_F(SceneSave, TheRoomsPositionIsGatheredFieldByField) {
  engine::PlayerPrefs::SetInt("first_tutorial", -1);
  Boot();
  lc()->currentChapter = 2;
  lc()->currentLevel = 3;
  lc()->currentGlobalLevel = 53;
  lc()->levelLoop = 1;
  Save();
  game::SaveData d = OnDisk();
  EXPECT_EQ(d.currentChapter, 2);
  EXPECT_EQ(d.currentLevel, 3);
  EXPECT_EQ(d.currentGlobalLevel, 53);
  EXPECT_EQ(d.levelLoop, 1);
}

}  // namespace
