#pragma once
// Design data of the level sequence: chapters of levels, each level played in one room.
#include <string>
#include <vector>

#include "game/core/GameTypes.h"

namespace game {

struct LevelData {
  LocationName room = LocationName::Factory01;
  std::string locationMusic;  // design data, not read by the game
};

struct LevelChapter {
  std::vector<LevelData> levels;  // in play order
  float levelCoefficient = 1;     // growth of the enemy health budget ("Chapter {0} coefficient")
  float moneyCoefficient = 1;     // factor on kill coins ("Chapter {0} money coefficient")
};

}  // namespace game
