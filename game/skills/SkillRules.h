#pragma once
// The skills' pure rules: the random pick of living units, the cooldown progress, the
// health of a unit rescaled by a new HP boost, the follow-up offer's card-row animation,
// and the per-level lookup of a skill's numbers.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class Entity;

// Draws up to `count` distinct living units of `army` in draw order: an index is drawn
// uniformly over the remaining candidates, a living unit is taken (and `count` lowered),
// and the candidate is removed either way. `onPick` runs as each unit is taken.
std::vector<Entity*> PickLivingUnits(const std::vector<Entity*>& army, int32_t count,
                                     const std::function<void(Entity*)>& onPick = {});

// Share of a cooldown that has passed: elapsed / (cooldownTime - reduction). An effective
// cooldown of 0 or less counts as passed at once (1).
float CooldownProgress(float elapsed, float cooldownTime, float reduction);

// A unit keeps its share of its main health, capped at full, scaled by the new multiplier:
// round(multiplier x mainHealth x clamp(current / mainHealth, 0, 1)). 0 without main health.
int32_t RescaledHealth(float multiplier, int32_t mainHealth, int32_t currentHealth);

// The follow-up offer closes the gap left by the taken card at position `gap` (0, 1, 2):
// writes the fields that step writes at progress s (0..1).
struct CardRow {
  float paddingLeft = 0;
  float spacing = 0;
  float paddingRight = 0;
};
void FollowUpRowStep(int gap, float s, CardRow& row);
// The row once the gap is closed.
inline constexpr CardRow kClosedRow{0, -200, 0};
// The row of a freshly opened offer.
inline constexpr CardRow kOpenRow{0, 15, 0};

// values[level - 1], the level clamped into the series; a default value for an empty one.
template <class T>
T AtLevel(const std::vector<T>& values, int32_t level) {
  if (values.empty()) return T{};
  int64_t i = std::clamp<int64_t>(static_cast<int64_t>(level) - 1, 0, static_cast<int64_t>(values.size()) - 1);
  return values[static_cast<size_t>(i)];
}

}  // namespace game
