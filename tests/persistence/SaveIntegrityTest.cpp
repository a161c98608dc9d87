// A damaged save never changes the game quietly: every single-bit flip of a full save is
// refused (the backup loads, unchanged) or loads to the same game, and a file the platform
// serializer wrote (no checksums beside it) still loads and stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/GameRuntime.h"
#include "engine/platform/Log.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/data/SaveWriter.h"
#include "tests/game/data/SaveTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;
using savetest::ReadBytes;
using savetest::WriteBytes;

constexpr float kFrame = 1.0f / 60.0f;

// A game well under way: coins, a position in the level sequence, a full board, both kinds
// of skills.
game::SaveData FullSave() {
  game::SaveData d = savetest::Record(605, {}, {{SkillType::Active_meteor, SkillActiveType::Active, 3}},
                                      {{SkillType::Passive_HPBoost, SkillActiveType::Passive, 2}});
  d.currentLevel = 3;
  d.levelLoop = 1;
  d.currentChapter = 2;
  d.currentGlobalLevel = 27;
  d.currentPlayerLevel = 6;
  d.currentPlayerExperience = 1234;
  for (int32_t slot = 0; slot < 15; ++slot)
    d.allEntity->push_back(EntityData{slot % 2 ? EntityType::Archer : EntityType::Fighter, 1 + slot % 10, slot});
  return d;
}

class SaveIntegrity : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveLoadManager::gatherState = nullptr;
    SaveWriter::Flush();  // outcomes an earlier test left are not this one's
    SaveWriter::TakeOutcomes();
    PlayerPrefs::SetInt("first_tutorial", -1);
  }
  void TearDown() override { world.reset(); }

  savetest::Listener* StartScene() {
    world.reset();
    world = std::make_unique<engine::World>(game.runtime);
    auto* l = world->CreateGameObject("Listener")->AddComponent<savetest::Listener>();
    world->CreateGameObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
    world->Step(kFrame);
    return l;
  }

  // The file the game writes for `d`.
  std::vector<uint8_t> GameWritten(const game::SaveData& d) {
    SaveLoadManager::gatherState = [&](game::SaveData& r) { r = d; };
    StartScene();
    SaveLoadManager::SaveData();
    SaveLoadManager::FlushSaves();
    SaveLoadManager::gatherState = nullptr;
    return ReadBytes(dir.SaveFile());
  }

  void RemoveMovedAside() {
    for (const std::string& name : dir.EntriesStartingWith("SaveData.dat.unreadable-")) std::filesystem::remove(dir.File(name));
  }

  mftest::GameRuntime game;  // the game's: its data directory and store outlive its worlds
  savetest::DataDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
};

bool SameGame(const game::SaveData& a, const game::SaveData& b) {
  return a.moneyCount == b.moneyCount && a.currentLevel == b.currentLevel && a.levelLoop == b.levelLoop &&
         a.currentChapter == b.currentChapter && a.currentGlobalLevel == b.currentGlobalLevel &&
         a.currentPlayerLevel == b.currentPlayerLevel && a.currentPlayerExperience == b.currentPlayerExperience &&
         a.allEntity == b.allEntity && a.activeSkills == b.activeSkills && a.passiveSkills == b.passiveSkills;
}

// The sweep: every bit of a full save flipped in turn, with the backup the game made of the
// good file beside it.
TEST_F(SaveIntegrity, EverySingleBitFlipIsRefusedOrLoadsTheSameGame) {
  const game::SaveData original = FullSave();
  const std::vector<uint8_t> good = GameWritten(original);
  ASSERT_GT(good.size(), 600u);
  const std::string backup = SaveLoadManager::BackupPath();
  WriteBytes(backup, good);
  size_t refused = 0;
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::vector<uint8_t> flipped = good;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    WriteBytes(dir.SaveFile(), flipped);
    RemoveMovedAside();
    savetest::Listener* l = StartScene();
    ASSERT_EQ(l->records.size(), 1u);
    ASSERT_TRUE(SameGame(l->records[0], original)) << "bit " << bit << " loaded " << SaveDataToJson(l->records[0]);
    ASSERT_EQ(ReadBytes(backup), good) << "bit " << bit << " changed the backup";
    refused += dir.EntriesStartingWith("SaveData.dat.unreadable-").size();
  }
  // The checksum beside the file catches a flip anywhere, inside values too.
  EXPECT_EQ(refused, good.size() * 8);
}

// The example of the report: "moneyCount" read as "loneyCount" in a file without checksums
// (as the platform writes it) is not a save of this game; it must neither load with 0 coins nor
// become the backup.
TEST_F(SaveIntegrity, AMemberNameOffByOneBitIsNotASave) {
  const game::SaveData original = FullSave();
  const std::vector<uint8_t> platform = EncodeSaveData(original);
  WriteBytes(dir.SaveFile(), platform);
  StartScene();
  ASSERT_EQ(ReadBytes(SaveLoadManager::BackupPath()), platform);

  // Every flip inside a member name of the platform's bytes is refused.
  const std::string names[] = {"moneyCount",         "currentLevel", "levelLoop",     "currentChapter",
                               "currentGlobalLevel", "allEntity",    "passiveSkills", "entityType",
                               "indexInMergeGrid",   "skillType",    "activeType",    "value__"};
  size_t checked = 0;
  for (const std::string& name : names) {
    auto at = std::search(platform.begin(), platform.end(), name.begin(), name.end());
    ASSERT_NE(at, platform.end()) << name;
    const size_t start = static_cast<size_t>(at - platform.begin());
    for (size_t bit = start * 8; bit < (start + name.size()) * 8; ++bit) {
      std::vector<uint8_t> flipped = platform;
      flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      WriteBytes(dir.SaveFile(), flipped);
      RemoveMovedAside();
      savetest::Listener* l = StartScene();
      ASSERT_TRUE(SameGame(l->records.at(0), original)) << name << " bit " << bit;
      ASSERT_EQ(ReadBytes(SaveLoadManager::BackupPath()), platform) << name << " bit " << bit;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000u);

  // The record's own message says what is wrong.
  std::vector<uint8_t> loney = platform;
  auto at = std::search(loney.begin(), loney.end(), names[0].begin(), names[0].end());
  *at = 'l';
  game::SaveData out;
  std::string error;
  EXPECT_FALSE(DecodeSaveData(loney, out, error));
  EXPECT_EQ(error, "the SaveData record has an unknown member \"loneyCount\"");
}

// A file without checksums (as the platform writes it) loads, and saving the same game
// writes back the very same bytes: the checksums live beside the file, in SaveData.dat.sum.
TEST_F(SaveIntegrity, PlatformFilesLoadAndResaveByteForByte) {
  const game::SaveData original = FullSave();
  const std::vector<uint8_t> platform = EncodeSaveData(original);
  WriteBytes(dir.SaveFile(), platform);
  log.Clear();
  savetest::Listener* l = StartScene();
  EXPECT_TRUE(log.Contains("Game data loaded!"));
  EXPECT_TRUE(SameGame(l->records.at(0), original));
  EXPECT_EQ(ReadBytes(SaveLoadManager::BackupPath()), platform);
  SaveLoadManager::SaveData();
  SaveLoadManager::FlushSaves();
  EXPECT_EQ(ReadBytes(dir.SaveFile()), platform) << "resaving the same game changes no byte";
  const std::vector<uint8_t> listed = ReadBytes(dir.SaveFile() + ".sum");
  std::vector<uint32_t> sums;
  ASSERT_TRUE(ParseSaveChecksums(std::string(listed.begin(), listed.end()), sums));
  EXPECT_NE(std::find(sums.begin(), sums.end(), SaveChecksum(platform)), sums.end());

  // A value flipped inside the file (605 coins read as 597) is refused with a plain reason.
  std::vector<uint8_t> flipped = platform;
  auto money = std::search(flipped.begin(), flipped.end(), std::begin("\x5d\x02"), std::end("\x5d\x02") - 1);
  ASSERT_NE(money, flipped.end());
  *money ^= 0x08;
  WriteBytes(dir.SaveFile(), flipped);
  log.Clear();
  l = StartScene();
  EXPECT_EQ(l->records.at(0).moneyCount, 605) << "the backup loads";
  bool said = false;
  for (const std::string& line : log.Lines()) said |= line.find("does not match its checksum") != std::string::npos;
  EXPECT_TRUE(said);
}

// The checksum list's text is exact: anything else is no list.
TEST(SaveChecksums, TheListReadsBackExactlyAndNothingElseReads) {
  std::vector<uint32_t> sums;
  EXPECT_TRUE(ParseSaveChecksums(FormatSaveChecksums({0x0123abcdu, 0xffffffffu}), sums));
  EXPECT_EQ(sums, (std::vector<uint32_t>{0x0123abcdu, 0xffffffffu}));
  EXPECT_EQ(FormatSaveChecksums({1}), "crc32 00000001\n");
  for (const char* bad : {"", "crc32", "crc32 0000001\n", "crc32 0000000G\n", "crc32  00000001\n", "crc33 00000001\n",
                          "crc32 00000001 \n", "crc32 00000001"})
    EXPECT_FALSE(ParseSaveChecksums(bad, sums)) << bad;
  EXPECT_EQ(SaveChecksum(std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926u);  // CRC-32 check value
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// What the player reads says what happened and what they can do, in plain words.
TEST(SaveNotices, ReasonsBecomePlainWords) {
  struct Case {
    const char* reason;
    const char* notice;
  } cases[] = {
      {"No space left on device", "The disk is full: progress can't be saved until space is freed"},
      {"File too large", "The disk is full: progress can't be saved until space is freed"},
      {"Read-only file system", "The disk is read-only: progress can't be saved until it can be written"},
      {"Permission denied", "The game may not write its folder: progress can't be saved until it may"},
      {"the store is locked by another program",
       "Another program is using the game's files: progress is kept and saved once they are free"},
      {"the save file cannot be read (Input/output error)",
       "The save file can't be read right now: this session's progress won't be saved, and the file is kept as it is"},
      {"disk I/O error", "The disk reports an error: progress can't be saved right now"},
      {"something new", "Progress can't be saved: something new"},
  };
  for (const Case& c : cases) EXPECT_EQ(SaveLoadManager::NoticeFor(c.reason), c.notice) << c.reason;
}

}  // namespace
}  // namespace game
