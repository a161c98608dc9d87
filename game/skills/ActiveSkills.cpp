#include "game/skills/ActiveSkills.h"

#include "engine/math/Math.h"

namespace game {

std::vector<int32_t> RoundSeries(const std::vector<float>& values, size_t count) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < count && i < values.size(); ++i) out.push_back(engine::RoundToInt(values[i]));
  return out;
}

namespace {
template <class T>
void Settle(T& skill, float cooldown, const std::vector<float>& first) {
  skill.cooldownTime = cooldown;
  skill.maxLevel = static_cast<int32_t>(first.size());
}
}  // namespace

void ChainLighting::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  damage = RoundSeries(second, first.size());
}
void FrostBreath::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  freezeTime = second;
}
void Heal::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  health = RoundSeries(second, first.size());
}
void Invulnerability::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  invulnerabilityTime = second;
}
void Meteor::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitRadius = first;
  damage = RoundSeries(second, first.size());
}
void RPG::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  damage = RoundSeries(second, first.size());
}

// The casts belong to the damage and support skills, which are not built yet.
void ChainLighting::Use() {}
void FrostBreath::Use() {}
void Heal::Use() {}
void Invulnerability::Use() {}
void Meteor::Use() {}
void RPG::Use() {}

}  // namespace game
