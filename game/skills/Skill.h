#pragma once
#include "engine/render/SpriteId.h"
// The skill model: one shared object per skill (not a scene component). Level 0 means the
// skill is not owned; every per-level lookup uses currentLevel - 1.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/GameTypes.h"

namespace game {

class Skill {
 public:
  virtual ~Skill() = default;

  std::string skillName;          // designer data
  std::string skillDescription;   // designer data
  engine::SpriteId icon;          // sprite of the skill and of a ready button
  engine::SpriteId unactiveIcon;  // sprite of a button cooling down
  int32_t maxLevel = 0;

  SkillType skillType() const { return _skillType; }
  void setSkillType(SkillType t) { _skillType = t; }
  SkillActiveType activeType() const { return _activeType; }
  void setActiveType(SkillActiveType t) { _activeType = t; }
  int32_t currentLevel() const { return _currentLevel; }
  void setCurrentLevel(int32_t level) { _currentLevel = level; }

 protected:
  Skill(SkillType type, SkillActiveType kind) : _skillType(type), _activeType(kind) {}

 private:
  SkillType _skillType;
  SkillActiveType _activeType;
  int32_t _currentLevel = 0;
};

class SkillActive : public Skill {
 public:
  float cooldownTime = 0;  // seconds, base cooldown
  float currentCooldownTime() const { return _currentCooldownTime; }
  void setCurrentCooldownTime(float t) { _currentCooldownTime = t; }

  // Casts the skill at its current level.
  virtual void Use() = 0;
  virtual void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) = 0;

 protected:
  explicit SkillActive(SkillType type) : Skill(type, SkillActiveType::Active) {}

 private:
  float _currentCooldownTime = 0;
};

class SkillPassive : public Skill {
 public:
  // The value of the current level.
  virtual float GetMultiplier() const = 0;
  virtual void SetMultiplier(const std::vector<float>& values) = 0;

 protected:
  explicit SkillPassive(SkillType type) : Skill(type, SkillActiveType::Passive) {}
};

// The six passive skills: one per-level value list each, maxLevel = its length.
class ValueSkillPassive : public SkillPassive {
 public:
  float GetMultiplier() const override;
  void SetMultiplier(const std::vector<float>& values) override;
  const std::vector<float>& values() const { return _values; }

 protected:
  ValueSkillPassive(SkillType type, std::vector<float> defaults);

 private:
  std::vector<float> _values;
};

class Armor : public ValueSkillPassive {
 public:
  Armor() : ValueSkillPassive(SkillType::Passive_Armor, {0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f}) {}
};
class AttackBoost : public ValueSkillPassive {
 public:
  AttackBoost() : ValueSkillPassive(SkillType::Passive_AttackBoost, {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f}) {}
};
class CooldownReduction : public ValueSkillPassive {
 public:
  CooldownReduction() : ValueSkillPassive(SkillType::Passive_CooldownReduction, {0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f}) {}
};
class ExperienceBoost : public ValueSkillPassive {
 public:
  ExperienceBoost() : ValueSkillPassive(SkillType::Passive_ExperienceBoost, {1.1f, 1.2f, 1.3f, 1.5f, 1.75f, 2.0f}) {}
};
class GoldIncome : public ValueSkillPassive {
 public:
  GoldIncome() : ValueSkillPassive(SkillType::Passive_GoldIncome, {1.1f, 1.2f, 1.3f, 1.5f, 1.75f, 2.0f}) {}
};
class HPBoost : public ValueSkillPassive {
 public:
  HPBoost() : ValueSkillPassive(SkillType::Passive_HPBoost, {1.05f, 1.1f, 1.15f, 1.2f, 1.25f, 1.3f}) {}
};

}  // namespace game
