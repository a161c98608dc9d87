// Loaded values that came from outside the game are kept in range.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/data/SaveDataRecord.h"
#include "game/progression/PlayerLevelController.h"

namespace {

// Experience loaded beyond the level's range would raise a level on every orb.
TEST(LoadedExperience, IsKeptInTheLevelsRange) {
  struct Case {
    int32_t level, experience;
    int32_t kept;
  } cases[] = {{1, INT32_MAX, 400}, {3, INT32_MAX, 1600}, {2, -5, 400}, {2, 600, 600}, {1, 400, 400}};
  for (const Case& c : cases) {
    game::PlayerLevelController plc;
    plc._baseExperience = 100;
    plc._levelCoefficient = 2;
    game::SaveData d;
    d.currentPlayerLevel = c.level;
    d.currentPlayerExperience = c.experience;
    plc.OnDataLoaded(d);
    EXPECT_EQ(plc.currentExperience, c.kept) << c.level << " " << c.experience;
    plc.flyingOrbs = 3;
    for (int orb = 0; orb < 3; ++orb) plc.CollectExperience(1);
    EXPECT_LE(plc.currentLevel, c.level + 1) << "one level at most from three small orbs";
  }
}

}  // namespace
