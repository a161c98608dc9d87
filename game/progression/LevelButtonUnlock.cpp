/*
 * Enables the button's image by comparing the current level with minNeedLevel, leaving it as it is
 * while the level controller is missing.
 */
#include "game/progression/LevelButtonUnlock.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/LevelController.h"

namespace game {

void LevelButtonUnlock::Awake() {
  _img = gameObject()->GetComponent<engine::Image>();
  // Checks again shortly after Awake, which covers a level controller that was not ready at first.
  Invoke([this] { UpdateState(); }, 0.01f);
}

void LevelButtonUnlock::OnEnable() { UpdateState(); }

void LevelButtonUnlock::UpdateState() {
  LevelController* lc = LevelController::Instante();
  if (!lc || !_img) return;
  _img->SetEnabled(lc->currentLevel >= minNeedLevel);
}

}  // namespace game
