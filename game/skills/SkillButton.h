#pragma once
// An in-fight skill button bound to one owned active skill (only the reset the fight start
// needs so far).
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class SkillActive;

class SkillButton : public engine::Component {
 public:
  SkillActive* skill = nullptr;
  engine::Image* cooldownImg = nullptr;
  bool canUse = true;

  void Initialize(SkillActive* newSkill);
  // Ready at once.
  void ResetCooldown();
};

}  // namespace game
