#pragma once
// Switches its object off again `seconds` of real time after each activation (notices,
// the room fade). With `fade`, an image's alpha rises to full and falls back meanwhile.
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class AutoHide : public engine::Component {
 public:
  float seconds = 1.5f;
  engine::Image* fade = nullptr;

  void OnEnable() override;

 private:
  engine::Routine HideLater();
};

}  // namespace game
