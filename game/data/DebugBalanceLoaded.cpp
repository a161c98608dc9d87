#include "game/data/DebugBalanceLoaded.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTypes.h"

namespace game {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct LevelRow {
  float fighterHealth, fighterDamage, archerHealth, archerDamage;
  float goldMin, goldMax, experienceMin, experienceMax;
};

// Per-level values, levels 1 to 10.
constexpr std::array<LevelRow, MAX_ENTITY_LEVEL> kLevels = {{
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

}  // namespace

bool ParseBalanceNumber(std::string_view text, float& out) {
  text = Trim(text);
  if (text.empty()) return false;
  // std::from_chars ignores the locale: "." is the decimal point on every device.
  float v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

void ReadPackedRows(std::string_view text, bool stopAtBlankCell, BalanceTable& table) {
  while (true) {
    size_t bar = text.find('|');
    std::string_view row = text.substr(0, bar);
    size_t comma = row.find(',');
    std::string_view name = row.substr(0, comma);
    std::string_view cells = comma == std::string_view::npos ? std::string_view{} : row.substr(comma + 1);
    if (!name.empty() && comma != std::string_view::npos) {
      int position = 1;
      while (true) {
        size_t next = cells.find(',');
        std::string_view cell = cells.substr(0, next);
        if (stopAtBlankCell && Trim(cell).empty()) break;
        float value = 0;
        if (ParseBalanceNumber(cell, value)) {
          table.Add(std::string(name) + std::to_string(position), value);
        } else {
          engine::Log::Write("Balance row \"" + std::string(name) + "\": cell " + std::to_string(position) +
                             " is not a number: \"" + std::string(cell) + "\"");
        }
        if (next == std::string_view::npos) break;
        cells.remove_prefix(next + 1);
        ++position;
      }
    }
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
}

BalanceTable BuildBalanceTable() {
  BalanceTable t;
  t.Add("START GAME MONEY", 50);
  t.Add("BASE HP", 90);
  t.Add("Chapter 1 coefficient", 1.38f);
  t.Add("Chapter 2 coefficient", 1.23f);
  t.Add("Chapter 3 coefficient", 1.17f);
  t.Add("Chapter 1 money coefficient", 1);
  t.Add("Chapter 2 money coefficient", 1.6f);
  t.Add("Chapter 3 money coefficient", 2);

  // Each family for levels 1 to 10, each level's pair together.
  auto pairs = [&](auto keyOfLevel, const char* first, const char* second, float LevelRow::*a,
                   float LevelRow::*b) {
    for (int n = 1; n <= MAX_ENTITY_LEVEL; ++n) {
      const LevelRow& row = kLevels[static_cast<size_t>(n - 1)];
      t.Add(keyOfLevel(n) + first, row.*a);
      t.Add(keyOfLevel(n) + second, row.*b);
    }
  };
  auto unit = [](EntityType type) { return [type](int n) { return UnitKey(type, n); }; };
  auto numbered = [](const char* prefix) { return [prefix](int n) { return prefix + std::to_string(n); }; };
  pairs(unit(EntityType::Fighter), "Health", "Damage", &LevelRow::fighterHealth, &LevelRow::fighterDamage);
  pairs(unit(EntityType::Archer), "Health", "Damage", &LevelRow::archerHealth, &LevelRow::archerDamage);
  pairs(numbered("GoldLVL"), "Min", "Max", &LevelRow::goldMin, &LevelRow::goldMax);
  pairs(numbered("ExperienceLVL"), "Min", "Max", &LevelRow::experienceMin, &LevelRow::experienceMax);

  t.Add("BASE XP", 100);
  t.Add("XP COEFFICIENT", 2);
  t.Add("BASE PRICE", 50);
  t.Add("PRICE COEFFICIENT", 1.19f);

  ReadPackedRows(kPassiveSkillRows, false, t);
  ReadPackedRows(kActiveSkillRows, true, t);
  return t;
}

void DebugBalanceLoaded::Start() {
  world().DontDestroyOnLoad(gameObject());
  StartRoutine(LoadData());
}

engine::Routine DebugBalanceLoaded::LoadData() {
  data = BuildBalanceTable();
  isLoaded = true;
  co_await engine::Wait::NextFrame();
}

}  // namespace game
