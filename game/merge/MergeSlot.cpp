/*
 * Switches one board slot between its two textures and tints it, through the renderer that Awake
 * looks up; while no renderer is held, SetSlotState does nothing.
 */
#include "game/merge/MergeSlot.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace game {

void MergeSlot::Awake() {
  tr = &transform();
  _meshRenderer = gameObject()->GetComponent<engine::Renderer>();
  if (_meshRenderer) _meshRenderer->material();  // a private copy: tints stay on this slot
}

void MergeSlot::SetSlotState(MergeSlotState state, engine::Color color) {
  if (!_meshRenderer) return;
  engine::Material& m = _meshRenderer->material();
  m.color = color;
  // Every state other than Dotted gets the resting texture.
  m.mainTexture = state == MergeSlotState::Dotted ? _dottedSlot : _defaultSlot;
}

engine::Vec3 MergeSlot::position() const { return transform().position(); }

}  // namespace game
