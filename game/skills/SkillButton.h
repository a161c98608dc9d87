#pragma once
// An in-fight skill button bound to one owned active skill: pressing it casts the skill and
// starts its cooldown, shown as a fill that shrinks from full to empty on game time during
// fights while the button wears its inactive look. A hidden button is free for the next
// new active skill.
#include <string>
#include <vector>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class SkillActive;

class SkillButton : public engine::Component {
 public:
  static constexpr float kCoolingNameAlpha = 0.7f;

  engine::Animator* anim = nullptr;      // triggers "Active" and "Unactive"
  engine::Image* cooldownImg = nullptr;  // fill: 1 right after a cast, 0 when ready
  engine::Image* iconImg = nullptr;      // icon when ready, unactiveIcon while cooling
  engine::Text* nameText = nullptr;
  engine::GameObject* activeTab = nullptr;  // background of the ready button
  engine::GameObject* unactiveTab = nullptr;
  engine::SpriteId emptyStar;  // sprites of an unlit and a lit level star
  engine::SpriteId fillStar;
  std::vector<engine::Image*> levelStars;  // one per level position
  bool canUse = true;
  SkillActive* skill = nullptr;

  void Update() override;

  void Initialize(SkillActive* newSkill);
  // Lights one star per level of the bound skill.
  void DrawStars();
  // Bound to the button's press: casts and starts the cooldown.
  void Use();
  void CanUse();
  void ActiveButton();
  void UnactiveButton();
  // Ready at once.
  void ResetCooldown();
};

}  // namespace game
