/*
 * Turns the game's enumerations into text and converts unit keys both ways. Each ToString overload
 * indexes its own name table through Lookup, so a table must list its names in the order of the
 * enum values. UnitKey builds its text from the EntityType names and ParseUnitKey matches against
 * the same names, which keeps the two in step.
 */
#include "game/core/GameTypes.h"

#include <charconv>

namespace game {

namespace {
// N is taken from the array itself, so the bound follows the table when names are added. A value
// outside it gives "?": 3 in a table of three names, for example. The returned views point at
// string literals and stay valid.
template <size_t N>
std::string_view Lookup(const std::string_view (&names)[N], int32_t v) {
  if (v >= 0 && static_cast<size_t>(v) < N) return names[v];
  return "?";
}
}  // namespace

std::string_view ToString(GameState v) {
  static const std::string_view n[] = {"Lobby", "Fight", "Result"};
  return Lookup(n, static_cast<int32_t>(v));
}
std::string_view ToString(ResultGameType v) {
  static const std::string_view n[] = {"Lose", "Win"};
  return Lookup(n, static_cast<int32_t>(v));
}
// These names are also the prefixes of unit keys, used for pool lookups and stored armies.
// Renaming one makes armies already stored under the old name unreadable.
std::string_view ToString(EntityType v) {
  static const std::string_view n[] = {"Fighter", "Archer", "Boss"};
  return Lookup(n, static_cast<int32_t>(v));
}
std::string_view ToString(AnimationState v) {
  static const std::string_view n[] = {"Idle", "Move"};
  return Lookup(n, static_cast<int32_t>(v));
}
std::string_view ToString(MergeSlotState v) {
  static const std::string_view n[] = {"Default", "Dotted"};
  return Lookup(n, static_cast<int32_t>(v));
}
std::string_view ToString(SkillType v) {
  static const std::string_view n[] = {"Active_meteor",
                                       "Active_Heal",
                                       "Active_ChainLighting",
                                       "Active_FrostBreath",
                                       "Active_Invulnerability",
                                       "Active_RPG",
                                       "Passive_Armor",
                                       "Passive_ExperienceBoost",
                                       "Passive_HPBoost",
                                       "Passive_AttackBoost",
                                       "Passive_CooldownReduction",
                                       "Passive_GoldIncome"};
  return Lookup(n, static_cast<int32_t>(v));
}
std::string_view ToString(SkillActiveType v) {
  static const std::string_view n[] = {"Active", "Passive"};
  return Lookup(n, static_cast<int32_t>(v));
}
std::string_view ToString(AdRewardType v) {
  static const std::string_view n[] = {"MoneyWheel", "BuyFighter", "BuyArcher", "GetSkill", "BonusEntity", "OpenChest"};
  return Lookup(n, static_cast<int32_t>(v));
}
// Ten names per group: index 0 is Factory01, 10 is Junk01 and 20 is Park01.
std::string_view ToString(LocationName v) {
  static const std::string_view n[] = {"Factory01", "Factory02", "Factory03", "Factory04", "Factory05", "Factory06",
                                       "Factory07", "Factory08", "Factory09", "Factory10", "Junk01",    "Junk02",
                                       "Junk03",    "Junk04",    "Junk05",    "Junk06",    "Junk07",    "Junk08",
                                       "Junk09",    "Junk10",    "Park01",    "Park02",    "Park03",    "Park04",
                                       "Park05",    "Park06",    "Park07",    "Park08",    "Park09",    "Park10"};
  return Lookup(n, static_cast<int32_t>(v));
}

// Does not check the level: 12 gives "FighterLVL12", which ParseUnitKey refuses.
std::string UnitKey(EntityType type, int level) {
  std::string s(ToString(type));
  s += "LVL";
  s += std::to_string(level);
  return s;
}

// type and level are written only on success, so a caller's values survive a refused key.
bool ParseUnitKey(std::string_view key, EntityType& type, int& level) {
  for (EntityType t : {EntityType::Fighter, EntityType::Archer}) {
    std::string prefix(ToString(t));
    prefix += "LVL";
    if (key.substr(0, prefix.size()) != prefix) continue;
    // The prefix matched, so the key is at least that long and substr cannot throw.
    std::string_view digits = key.substr(prefix.size());
    // Refusing a leading zero and more than two digits leaves one spelling per level: "3" passes,
    // "03" and "100" do not.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return false;
    int v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The number must use up all the digits: for "3x" parsing stops at the x and the key is
    // refused.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
    if (v < 1 || v > MAX_ENTITY_LEVEL) return false;
    type = t;
    level = v;
    return true;
  }
  return false;
}

}  // namespace game
