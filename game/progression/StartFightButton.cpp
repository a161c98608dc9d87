/*
 * Each fixed step compares the controller's coin count with kIdleMoney and fires the matching
 * trigger on the Animator that Awake looked up.
 */
#include "game/progression/StartFightButton.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"

namespace game {

void StartFightButton::Awake() { anim = gameObject()->GetComponent<engine::Animator>(); }

void StartFightButton::FixedUpdate() {
  GameController* gc = GameController::Instante();
  if (!anim || !gc) return;
  anim->SetTrigger(gc->moneyCount >= kIdleMoney ? "Idle" : "Blink");
}

}  // namespace game
