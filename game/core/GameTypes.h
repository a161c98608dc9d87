#pragma once
// The game's shared enumerations and the unit key helpers.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

enum class GameState : int32_t { Lobby = 0, Fight = 1, Result = 2 };
enum class ResultGameType : int32_t { Lose = 0, Win = 1 };
enum class EntityType : int32_t { Fighter = 0, Archer = 1, Boss = 2 };
enum class AnimationState : int32_t { Idle = 0, Move = 1 };
enum class MergeSlotState : int32_t { Default = 0, Dotted = 1 };

enum class SkillType : int32_t {
  Active_meteor = 0,
  Active_Heal = 1,
  Active_ChainLighting = 2,
  Active_FrostBreath = 3,
  Active_Invulnerability = 4,
  Active_RPG = 5,
  Passive_Armor = 6,
  Passive_ExperienceBoost = 7,
  Passive_HPBoost = 8,
  Passive_AttackBoost = 9,
  Passive_CooldownReduction = 10,
  Passive_GoldIncome = 11,
};
enum class SkillActiveType : int32_t { Active = 0, Passive = 1 };

enum class AdRewardType : int32_t {
  MoneyWheel = 0,
  BuyFighter = 1,
  BuyArcher = 2,
  GetSkill = 3,
  BonusEntity = 4,
  OpenChest = 5,
};

enum class LocationName : int32_t {
  Factory01,
  Factory02,
  Factory03,
  Factory04,
  Factory05,
  Factory06,
  Factory07,
  Factory08,
  Factory09,
  Factory10,
  Junk01,
  Junk02,
  Junk03,
  Junk04,
  Junk05,
  Junk06,
  Junk07,
  Junk08,
  Junk09,
  Junk10,
  Park01,
  Park02,
  Park03,
  Park04,
  Park05,
  Park06,
  Park07,
  Park08,
  Park09,
  Park10,
};
inline constexpr int kLocationCount = 30;

// The highest unit level and the length of every per-level table.
inline constexpr int MAX_ENTITY_LEVEL = 10;

std::string_view ToString(GameState v);
std::string_view ToString(ResultGameType v);
std::string_view ToString(EntityType v);  // "Fighter", "Archer", "Boss"; other values as their number
std::string_view ToString(AnimationState v);
std::string_view ToString(MergeSlotState v);
std::string_view ToString(SkillType v);
std::string_view ToString(SkillActiveType v);
std::string_view ToString(AdRewardType v);
std::string_view ToString(LocationName v);

// "{0}LVL{1}": FighterLVL3.
std::string UnitKey(EntityType type, int level);

// Parses a unit key such as "ArcherLVL4" into kind and level; false for anything else
// (unknown kind, Boss, level outside 1..MAX_ENTITY_LEVEL, trailing text).
bool ParseUnitKey(std::string_view key, EntityType& type, int& level);

}  // namespace game
