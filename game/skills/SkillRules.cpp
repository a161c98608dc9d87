/*
 * Calculates the numbers behind the skills: a random draw without repeats, a cooldown share, a
 * health rescale, and the margins, spacing and card width of the offer's row. The row functions
 * work from one layout, so the sliding row ends on the same numbers that ClosedRow gives.
 */
#include "game/skills/SkillRules.h"

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "game/units/Entity.h"

namespace game {

std::vector<Entity*> PickLivingUnits(const std::vector<Entity*>& army, int32_t count,
                                     const std::function<void(Entity*)>& onPick) {
  // Works on a copy, so the army keeps its order and size while candidates are erased.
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
  // The negated test also catches NaN. A cooldown of 10 with a reduction of 2 leaves 8, so 4
  // seconds elapsed give 0.5.
  if (!(effective > 0)) return 1.0f;
  return elapsed / effective;
}

int32_t RescaledHealth(float multiplier, int32_t mainHealth, int32_t currentHealth) {
  if (mainHealth <= 0) return 0;
  float H = static_cast<float>(mainHealth);
  // With main health 200, current health 150 and multiplier 1.1, the share is 0.75 and the result
  // 165.
  float share = std::clamp(static_cast<float>(currentHealth) / H, 0.0f, 1.0f);
  return engine::RoundToInt(multiplier * H * share);
}

CardRow OpenRow(const CardRowLayout& layout) { return {0, layout.openSpacing, 0, layout.cardWidth}; }

CardRow ClosedRow(const CardRowLayout& layout) {
  // Cell width plus spacing stays constant: width 300, open 20 and closed -40 give a cell of 360,
  // and 360 - 40 equals 300 + 20.
  return {0, layout.closedSpacing, 0, layout.cardWidth + layout.openSpacing - layout.closedSpacing};
}

void FollowUpRowStep(int gap, float s, const CardRowLayout& layout, CardRow& row) {
  s = std::clamp(s, 0.0f, 1.0f);
  const float step = layout.cardWidth + layout.openSpacing;
  const float closing = layout.openSpacing - layout.closedSpacing;
  switch (gap) {
    case 0:
      row.paddingLeft = static_cast<float>(engine::RoundToInt(step - step * s));
      row.spacing = layout.openSpacing - closing * s;
      break;
    case 1:
      // With width 300, open 20 and closed -40, step is 320 and closing 60, so the spacing runs
      // from 340 down to 340 - 380 = -40.
      row.spacing = (layout.openSpacing + step) - (closing + step) * s;
      break;
    default:
      row.paddingRight = static_cast<float>(engine::RoundToInt(step - step * s));
      row.spacing = layout.openSpacing - closing * s;
      break;
  }
  row.cardWidth = layout.cardWidth + closing * s;
}

}  // namespace game
