#include "game/skills/SkillRules.h"

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "game/units/Entity.h"

namespace game {

std::vector<Entity*> PickLivingUnits(const std::vector<Entity*>& army, int32_t count,
                                     const std::function<void(Entity*)>& onPick) {
  std::vector<Entity*> candidates = army;
  std::vector<Entity*> picked;
  while (count > 0 && !candidates.empty()) {
    int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
    Entity* unit = candidates[static_cast<size_t>(index)];
    if (unit && !unit->isDeath) {
      picked.push_back(unit);
      --count;
      if (onPick) onPick(unit);
    }
    candidates.erase(candidates.begin() + index);
  }
  return picked;
}

float CooldownProgress(float elapsed, float cooldownTime, float reduction) {
  float effective = cooldownTime - reduction;
  if (!(effective > 0)) return 1.0f;
  return elapsed / effective;
}

int32_t RescaledHealth(float multiplier, int32_t mainHealth, int32_t currentHealth) {
  if (mainHealth <= 0) return 0;
  float H = static_cast<float>(mainHealth);
  float share = std::clamp(static_cast<float>(currentHealth) / H, 0.0f, 1.0f);
  return engine::RoundToInt(multiplier * H * share);
}

void FollowUpRowStep(int gap, float s, CardRow& row) {
  s = std::clamp(s, 0.0f, 1.0f);
  switch (gap) {
    case 0:
      row.paddingLeft = static_cast<float>(engine::RoundToInt(300.0f - 300.0f * s));
      row.spacing = 15.0f - 215.0f * s;
      break;
    case 1:
      row.spacing = 315.0f - 515.0f * s;
      break;
    default:
      row.paddingRight = static_cast<float>(engine::RoundToInt(300.0f - 300.0f * s));
      row.spacing = 15.0f - 215.0f * s;
      break;
  }
}

}  // namespace game
