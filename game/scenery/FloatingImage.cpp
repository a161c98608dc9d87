/*
 * Start records the rest height Update swings around, and whether it finds a RectTransform decides
 * which position Update writes.
 */
#include "game/scenery/FloatingImage.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void FloatingImage::Start() {
  _rect = gameObject()->GetComponent<engine::RectTransform>();
  if (_rect) initialPosition = {_rect->anchoredPosition.x, _rect->anchoredPosition.y, 0};
  else initialPosition = transform().position();
  initialScale = transform().localScale;
}

void FloatingImage::Update() {
  // Measured from the rest height, so nothing accumulates: rest 100 with amplitude 0.5 stays
  // within 99.5 to 100.5.
  float height = initialPosition.y + floatAmplitude * engine::Sin(engine::Time::time() * floatFrequency);
  if (_rect) {
    _rect->anchoredPosition.y = height;
  } else {
    engine::Vec3 p = transform().position();
    p.y = height;
    transform().SetPosition(p);
  }
  float step = scaleSpeed * engine::Time::deltaTime();
  engine::Vec3& scale = transform().localScale;
  if (scalingUp) {
    scale += engine::Vec3::One() * step;
    // Only x is tested, after the step, so the scale can pass a bound slightly before turning.
    if (scale.x >= maxScale) scalingUp = false;
  } else {
    scale -= engine::Vec3::One() * step;
    if (scale.x <= minScale) scalingUp = true;
  }
}

}  // namespace game
