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

// The offer's card row, from the scene: the cards' width and the spacing of a freshly
// opened row of three and of a closed follow-up row of two (negative: they overlap).
struct CardRowLayout {
  float cardWidth = 0;
  float openSpacing = 0;
  float closedSpacing = 0;
};
// What the row animation writes: the row's margins and spacing, and the width of each card.
// A card's frame keeps the layout's width in the middle of its (wider) cell, so cards whose
// cells overlap by the closed spacing still show whole, side by side.
struct CardRow {
  float paddingLeft = 0;
  float spacing = 0;
  float paddingRight = 0;
  float cardWidth = 0;
};
// The row of a freshly opened offer.
CardRow OpenRow(const CardRowLayout& layout);
// The row once the gap is closed: the closed spacing, cells widened by what it takes away.
CardRow ClosedRow(const CardRowLayout& layout);
// The follow-up offer closes the gap left by the taken card at position `gap` (0, 1, 2):
// writes the fields that step writes at progress s (0..1). The gap is one card and one open
// spacing wide (step = cardWidth + openSpacing): a side gap's margin shrinks from step to 0
// (whole numbers), the spacing goes from open (open + step for the middle gap) to closed.
void FollowUpRowStep(int gap, float s, const CardRowLayout& layout, CardRow& row);

// values[level - 1], the level clamped into the series; a default value for an empty one.
template <class T>
T AtLevel(const std::vector<T>& values, int32_t level) {
  if (values.empty()) return T{};
  int64_t i = std::clamp<int64_t>(static_cast<int64_t>(level) - 1, 0, static_cast<int64_t>(values.size()) - 1);
  return values[static_cast<size_t>(i)];
}

}  // namespace game
