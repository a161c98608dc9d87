/*
 * Registers DisableObject under its operation name in Awake, so it can be called by name.
 */
#include "game/scenery/AnimatorObjectDisabler.h"

#include "engine/scene/GameObject.h"

namespace game {

void AnimatorObjectDisabler::Awake() {
  RegisterOperation(kDisableOperation, [this] { DisableObject(); });
}

void AnimatorObjectDisabler::DisableObject() { gameObject()->SetActive(false); }

}  // namespace game
