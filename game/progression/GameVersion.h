#pragma once
// The version label: "v" and the application's version each time it is shown.
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class GameVersion : public engine::Component {
 public:
  engine::Text* txt = nullptr;
  void OnEnable() override;
};

}  // namespace game
