#pragma once
// The six active skills' numbers per level. Their casts belong to the damage and support
// skills; until those exist, Use() does nothing.
#include <cstdint>
#include <vector>

#include "game/skills/Skill.h"

namespace game {

// Integer series are the float values rounded to nearest, halves to even.
std::vector<int32_t> RoundSeries(const std::vector<float>& values, size_t count);

class ChainLighting : public SkillActive {
 public:
  ChainLighting() : SkillActive(SkillType::Active_ChainLighting) {}
  std::vector<int32_t> hitCount{2, 3, 6, 8, 10};
  std::vector<int32_t> damage{50, 150, 300, 500, 1000};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues,
                   const std::vector<float>& secondValues) override;
};

class FrostBreath : public SkillActive {
 public:
  FrostBreath() : SkillActive(SkillType::Active_FrostBreath) {}
  std::vector<int32_t> hitCount{1, 2, 3, 4};
  std::vector<float> freezeTime{0.25f, 0.6f, 1.0f, 1.5f};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues,
                   const std::vector<float>& secondValues) override;
};

class Heal : public SkillActive {
 public:
  Heal() : SkillActive(SkillType::Active_Heal) {}
  std::vector<int32_t> hitCount{1, 2, 3, 4, 5};
  std::vector<int32_t> health{50, 200, 450, 700, 1000};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues,
                   const std::vector<float>& secondValues) override;
};

class Invulnerability : public SkillActive {
 public:
  Invulnerability() : SkillActive(SkillType::Active_Invulnerability) {}
  std::vector<int32_t> hitCount{2, 3, 4, 5};
  std::vector<float> invulnerabilityTime{1.0f, 2.0f, 3.5f, 5.0f};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues,
                   const std::vector<float>& secondValues) override;
};

class Meteor : public SkillActive {
 public:
  Meteor() : SkillActive(SkillType::Active_meteor) {}
  std::vector<float> hitRadius{5.0f, 6.5f, 8.0f, 10.0f, 12.5f};
  std::vector<int32_t> damage{50, 150, 300, 500, 1000};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues,
                   const std::vector<float>& secondValues) override;
};

class RPG : public SkillActive {
 public:
  RPG() : SkillActive(SkillType::Active_RPG) {}
  std::vector<int32_t> hitCount{1, 2, 3, 4, 5};
  std::vector<int32_t> damage{50, 150, 300, 500, 1000};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues,
                   const std::vector<float>& secondValues) override;
};

}  // namespace game
