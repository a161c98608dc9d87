#include "app/scene/DamageNumbers.h"

#include <algorithm>
#include <cmath>

namespace app::scene {

namespace {

// A number's digits (no descenders, no accents) cover this much of the font's box: from
// kInkTop of the size below the box's top, kInkHeight of the size tall.
constexpr float kInkTop = 0.18f;
constexpr float kInkHeight = 0.8f;

bool Overlap(const RectF& a, const RectF& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() + kDamageNumberGap && b.y < a.Bottom() + kDamageNumberGap;
}

}  // namespace

float DamageNumberSize(float k, int canvasHeight) {
  // Never under the least size, and larger in proportion on taller canvases.
  float least = std::max(kDamageNumberMinSizeAt960,
                         std::ceil(kDamageNumberMinSizeAt960 * static_cast<float>(canvasHeight) / 960.0f));
  // Sizes in 4-pixel steps share their cached text.
  return std::max(least, 4.0f * std::round(34.0f * k / 4.0f));
}

void PlaceDamageNumbers(Canvas& canvas, std::vector<DamageNumber>& numbers) {
  // A unit's numbers together, its newest first; units in the order they came.
  std::stable_sort(numbers.begin(), numbers.end(), [](const DamageNumber& a, const DamageNumber& b) {
    return a.unit != b.unit ? a.unit < b.unit : a.age < b.age;
  });
  std::vector<RectF> placed;
  placed.reserve(numbers.size());
  for (DamageNumber& n : numbers) {
    Vec2 size = canvas.MeasureText(n.text, n.style.size, n.style.face);
    float w = size.x + 2 * n.style.outline, h = std::ceil(n.style.size * kInkHeight) + 2 * n.style.outline;
    float bottom = std::min(n.bottom, n.headTop);
    RectF box{std::round(n.x - w * 0.5f), std::round(bottom - h), std::ceil(w), std::ceil(h)};
    // Up past whatever is in the way, as many times as it takes (each move clears one box).
    for (size_t guard = 0; guard <= placed.size(); ++guard) {
      auto in = std::find_if(placed.begin(), placed.end(), [&](const RectF& p) { return Overlap(box, p); });
      if (in == placed.end()) break;
      box.y = in->y - kDamageNumberGap - box.h;
    }
    n.box = box;
    placed.push_back(box);
  }
}

void DrawDamageNumbers(Canvas& canvas, std::vector<DamageNumber>& numbers) {
  PlaceDamageNumbers(canvas, numbers);
  for (const DamageNumber& n : numbers) {
    TextStyle st = n.style;
    st.align = Align::Center;
    st.valign = VAlign::Top;
    if (n.fade < 1.0f) canvas.PushAlpha(n.fade);
    canvas.DrawText(n.text, n.box.x + n.box.w * 0.5f, std::round(n.box.y + n.style.outline - n.style.size * kInkTop), st);
    if (n.fade < 1.0f) canvas.PopAlpha();
  }
}

}  // namespace app::scene
