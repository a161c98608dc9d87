#pragma once
// One card of a skill offer: shows a skill's icon, name, description, kind banner and level
// marks (the level the skill will have once taken lit), and an advertisement marker when
// the card needs a rewarded advertisement.
#include <string>
#include <vector>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class Skill;

class AddSkillButton : public engine::Component {
 public:
  engine::Image* iconImg = nullptr;
  engine::GameObject* adButton = nullptr;  // the advertisement marker
  engine::Text* nameText = nullptr;
  engine::Text* descriptionText = nullptr;
  engine::GameObject* activeNameTab = nullptr;   // banner of an active skill
  engine::GameObject* passiveNameTab = nullptr;  // banner of a passive skill
  std::vector<engine::Image*> levelSprites;      // one mark per level position
  engine::SpriteId activeLevelSprite;            // a lit and an unlit level mark
  engine::SpriteId unactiveLevelSprite;
  bool isReward = false;
  SkillType skillType = SkillType::Active_meteor;
  SkillActiveType activeType = SkillActiveType::Active;

  void Initialize(const Skill* skill);
  void SetReward(bool reward);
  // Bound to the card's press: gains the skill, or asks for the advertisement.
  void OnClick();
};

}  // namespace game
