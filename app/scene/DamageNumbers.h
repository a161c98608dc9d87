#pragma once
// Where the fight's damage numbers go: each rises from above its unit's head, never lower
// than the top of the figure (so never over the face); the numbers of one unit stack upward,
// the newest lowest; and no number overlaps another, of any unit, on the screen. Drawn after
// every unit, outlined, at least kDamageNumberMinSizeAt960 pixels tall on any canvas and in
// proportion more on a taller one than 960 pixels.
#include <string>
#include <vector>

#include "app/render/Canvas.h"

namespace app::scene {

struct DamageNumber {
  std::string text;   // "-5"
  float x = 0;        // the centre of the number, canvas pixels
  float bottom = 0;   // where its rise has brought its foot, canvas pixels (y down)
  float headTop = 0;  // the top of its unit's figure: the foot never goes below it
  float age = 0;      // seconds since the hit: the newest of a unit stacks lowest
  int unit = 0;       // which unit it belongs to (numbers of a unit stack together)
  TextStyle style;
  float fade = 1;  // alpha
  RectF box;       // placed: the box the text covers
};

inline constexpr float kDamageNumberMinSizeAt960 = 16.0f;
inline constexpr float kDamageNumberGap = 2.0f;  // pixels between stacked numbers

// The size a damage number is drawn at for a unit frame scale `k`, on a canvas `canvasHeight`
// pixels high.
float DamageNumberSize(float k, int canvasHeight);

// Places the numbers (their boxes measured with the canvas's font): each unit's newest first,
// each moved up until it is clear of its unit's head and every number placed before it.
void PlaceDamageNumbers(Canvas& canvas, std::vector<DamageNumber>& numbers);
// Places and draws them.
void DrawDamageNumbers(Canvas& canvas, std::vector<DamageNumber>& numbers);

}  // namespace app::scene
