#pragma once
// Shows the player what the save loader has to say about saving ("Progress can't be saved:
// <reason>", "Progress is being saved again") on the HUD notice "SaveStatusInfo". It sits
// on an object that stays active; the notice object hides itself again (AutoHide).
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class SaveNotice : public engine::Component {
 public:
  engine::GameObject* notice = nullptr;
  engine::Text* text = nullptr;

  void Update() override;
};

}  // namespace game
