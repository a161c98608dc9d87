/*
 * Holds the tuning numbers as constant rows and flattens them into a table of string keys and
 * float values. Keys are added in a fixed order: start values, per-level pairs, the curve and
 * price keys, then the packed skill rows. The holder gets the builder function rather than a
 * finished table.
 */
#include "content/balance/Balance.h"

#include <array>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/core/GameTypes.h"
#include "game/data/DebugBalanceLoaded.h"

namespace content {

namespace {

struct FixedKey {
  const char* key;
  float value;
};

// Before the per-level keys.
constexpr FixedKey kStartKeys[] = {
    {"START GAME MONEY", 50},
    {"BASE HP", 90},
    {"Chapter 1 coefficient", 1.38f},
    {"Chapter 2 coefficient", 1.23f},
    {"Chapter 3 coefficient", 1.17f},
    {"Chapter 1 money coefficient", 1},
    {"Chapter 2 money coefficient", 1.6f},
    {"Chapter 3 money coefficient", 2},
};

// Rows are filled by position, so the field order here must match the columns of kLevels. That
// array is sized by game::MAX_ENTITY_LEVEL, and raising the limit without adding rows would leave
// zeros.
struct LevelRow {
  float fighterHealth, fighterDamage, archerHealth, archerDamage;
  float goldMin, goldMax, experienceMin, experienceMax;
};

// Per-level values, levels 1 to 10.
constexpr std::array<LevelRow, game::MAX_ENTITY_LEVEL> kLevels = {{
    {60, 3, 30, 5, 50, 74, 50, 74},
    {139, 6, 69, 11, 90, 133, 100, 158},
    {322, 13, 160, 25, 162, 240, 200, 340},
    {747, 30, 371, 58, 292, 432, 300, 531},
    {1733, 69, 860, 134, 525, 777, 400, 728},
    {4020, 160, 1995, 310, 945, 1398, 500, 931},
    {9326, 371, 4628, 719, 1701, 2517, 600, 1138},
    {21636, 860, 10736, 1668, 3061, 4530, 700, 1348},
    {50195, 1995, 24907, 3869, 5510, 8154, 800, 1561},
    {116452, 4628, 57784, 8976, 9918, 14678, 900, 1777},
}};

// After the per-level keys: the player level curve and the unit prices.
constexpr FixedKey kCurveKeys[] = {
    {"BASE XP", 100},
    {"XP COEFFICIENT", 2},
    {"BASE PRICE", 50},
    {"PRICE COEFFICIENT", 1.19f},
};

}  // namespace

game::BalanceTable BuildBalanceTable() {
  using game::EntityType;
  game::BalanceTable t;
  for (const FixedKey& k : kStartKeys) t.Add(k.key, k.value);

  // Each family for levels 1 to 10, each level's pair together.
  auto pairs = [&](auto keyOfLevel, const char* first, const char* second, float LevelRow::*a, float LevelRow::*b) {
    // Levels count from 1 and rows from 0. For gold, n = 3 reads row 2 and adds GoldLVL3Min = 162,
    // then GoldLVL3Max = 240.
    for (int n = 1; n <= game::MAX_ENTITY_LEVEL; ++n) {
      const LevelRow& row = kLevels[static_cast<size_t>(n - 1)];
      t.Add(keyOfLevel(n) + first, row.*a);
      t.Add(keyOfLevel(n) + second, row.*b);
    }
  };
  // Both helpers return a function from level to key prefix, so pairs can treat units and numbered
  // families alike.
  auto unit = [](EntityType type) { return [type](int n) { return game::UnitKey(type, n); }; };
  auto numbered = [](const char* prefix) { return [prefix](int n) { return prefix + std::to_string(n); }; };
  pairs(unit(EntityType::Fighter), "Health", "Damage", &LevelRow::fighterHealth, &LevelRow::fighterDamage);
  pairs(unit(EntityType::Archer), "Health", "Damage", &LevelRow::archerHealth, &LevelRow::archerDamage);
  pairs(numbered("GoldLVL"), "Min", "Max", &LevelRow::goldMin, &LevelRow::goldMax);
  pairs(numbered("ExperienceLVL"), "Min", "Max", &LevelRow::experienceMin, &LevelRow::experienceMax);

  for (const FixedKey& k : kCurveKeys) t.Add(k.key, k.value);
  // The keys so far number 8 + 80 + 4 = 92. Six passive rows of six values bring 36 and the filled
  // active cells 62, which makes 190.
  game::ReadPackedRows(kPassiveSkillRows, false, t);
  game::ReadPackedRows(kActiveSkillRows, true, t);
  return t;
}

game::DebugBalanceLoaded* AddBalanceHolder(engine::World& world) {
  auto* holder = world.CreateGameObject("DebugBalanceLoaded")->AddComponent<game::DebugBalanceLoaded>();
  holder->buildTable = BuildBalanceTable;
  return holder;
}

}  // namespace content
