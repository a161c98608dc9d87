#pragma once
// Opens the game-modes panel while the board accepts input.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class GamemodesPanel : public engine::Component {
 public:
  engine::GameObject* gameModesPanel = nullptr;
  void OpenGameModes();
};

}  // namespace game
