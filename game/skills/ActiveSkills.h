#pragma once
// The six active skills: their numbers per level and their casts. Heal acts at once; the
// other five run their cast as a timed sequence owned by the SkillsController, so that
// stopping the controller's sequences (fight start, skill reset) cuts a cast short. Every
// cast does nothing while no enemy is alive.
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "game/skills/Skill.h"

namespace game {

// Object-pool entries of the casts' effects.
struct SkillEffects {
  static constexpr const char* kMeteor = "MeteorVFX";
  static constexpr const char* kRocket = "RPG_VFX";
  static constexpr const char* kChainBolt = "LightingChainVFX";
  static constexpr const char* kChainStrike = "LightingStrikeVFX";
  static constexpr const char* kFrost = "FrostBreath_VFX";
  static constexpr const char* kHeal = "Heal_VFX";
  static constexpr const char* kShield = "Invulnerability_VFX";
};

// Integer series are the float values rounded to nearest, halves to even.
std::vector<int32_t> RoundSeries(const std::vector<float>& values, size_t count);

// The built-in balance's numbers until the table arrives: cooldown and number of levels.
template <class S, class T>
void Defaults(S& skill, float cooldown, const std::vector<T>& firstSeries) {
  skill.cooldownTime = cooldown;
  skill.maxLevel = static_cast<int32_t>(firstSeries.size());
}

class ChainLighting : public SkillActive {
 public:
  ChainLighting() : SkillActive(SkillType::Active_ChainLighting) { Defaults(*this, 8.0f, hitCount); }
  static constexpr float kJumpSpeed = 10;   // jump progress per second of game time
  static constexpr float kBoltSeconds = 1;  // the bolt stays after the last hit
  std::vector<int32_t> hitCount{2, 3, 6, 8, 10};
  std::vector<int32_t> damage{50, 150, 300, 500, 1000};
  void Use() override;
  engine::Routine UseChainLighting();
  void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) override;
};

class FrostBreath : public SkillActive {
 public:
  FrostBreath() : SkillActive(SkillType::Active_FrostBreath) { Defaults(*this, 10.0f, hitCount); }
  std::vector<int32_t> hitCount{1, 2, 3, 4};
  static constexpr float kSlowAnimationSpeed = 0.5f;
  static constexpr float kSlowMoveSpeed = 3;
  static constexpr float kNormalAnimationSpeed = 1;
  std::vector<float> freezeTime{0.25f, 0.6f, 1.0f, 1.5f};  // seconds
  void Use() override;
  engine::Routine UseFrostBreath();
  void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) override;
};

class Heal : public SkillActive {
 public:
  Heal() : SkillActive(SkillType::Active_Heal) { Defaults(*this, 4.0f, hitCount); }
  std::vector<int32_t> hitCount{1, 2, 3, 4, 5};
  std::vector<int32_t> health{50, 200, 450, 700, 1000};
  void Use() override;
  void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) override;
};

class Invulnerability : public SkillActive {
 public:
  Invulnerability() : SkillActive(SkillType::Active_Invulnerability) { Defaults(*this, 9.0f, hitCount); }
  std::vector<int32_t> hitCount{2, 3, 4, 5};
  std::vector<float> invulnerabilityTime{1.0f, 2.0f, 3.5f, 5.0f};  // seconds
  void Use() override;
  engine::Routine UseInvulnerability();
  void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) override;
};

class Meteor : public SkillActive {
 public:
  Meteor() : SkillActive(SkillType::Active_meteor) { Defaults(*this, 8.0f, hitRadius); }
  static constexpr float kFallSeconds = 0.3f;                    // from the effect to the blast
  std::vector<float> hitRadius{5.0f, 6.5f, 8.0f, 10.0f, 12.5f};  // world units, the blast's diameter
  std::vector<int32_t> damage{50, 150, 300, 500, 1000};
  void Use() override;
  engine::Routine UseMeteor();
  // Scale of the meteor effect for a blast diameter.
  static float EffectScale(float radius) { return radius / 5 + 5; }
  void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) override;
};

class RPG : public SkillActive {
 public:
  RPG() : SkillActive(SkillType::Active_RPG) { Defaults(*this, 6.0f, hitCount); }
  static constexpr float kFlightSeconds = 1.1f;  // from the rocket effects to the hits
  std::vector<int32_t> hitCount{1, 2, 3, 4, 5};
  std::vector<int32_t> damage{50, 150, 300, 500, 1000};
  void Use() override;
  engine::Routine UseRPG();
  void SetSettings(float cooldown, const std::vector<float>& firstValues, const std::vector<float>& secondValues) override;
};

}  // namespace game
