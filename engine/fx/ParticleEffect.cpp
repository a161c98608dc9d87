/*
 * Runs timed effects. Enabling an effect registers it with the world's FxSystem, whose Animate
 * passes it the frame's delta through Advance, and disabling takes it out again. Ending or
 * stopping does not switch the object off directly: it sets _pendingOff, which Advance acts on as
 * its last step. Unregistering leaves a null in the list, and Animate closes such gaps after its
 * loop.
 */
#include "engine/fx/ParticleEffect.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Frame times are summed in double; an effect ends when the sum reaches its duration
// within this margin, so 30 frames of 1/60 s end a 0.5 s effect on the 30th frame.
constexpr double kEndMargin = 1e-6;
}  // namespace

void ParticleEffect::Play() {
  if (!isActiveAndEnabled()) return;  // an effect that is switched off cannot play
  // Cleared before the _playing test so that a Play after Stop cancels the switch-off still
  // waiting.
  _pendingOff = false;
  if (_playing) return;
  _playing = true;
  _time = 0;
  ++_serial;
}

void ParticleEffect::Stop() {
  if (!_playing) return;
  End();
}

void ParticleEffect::End() {
  _playing = false;
  _time = 0;
  if (deactivateOnEnd) _pendingOff = true;
}

float ParticleEffect::normalizedTime() const {
  if (!_playing || !(duration > 0)) return 0;
  double t = _time / static_cast<double>(duration);
  // A looping effect of 2 s at time 2.5 gives 1.25 - 1 = 0.25.
  if (loop) return static_cast<float>(t - std::floor(t));
  return static_cast<float>(t < 1 ? t : 1);
}

void ParticleEffect::Advance(float dt) {
  if (_playing && dt > 0 && std::isfinite(dt)) {
    _time += dt;
    // The negated comparison also ends an effect whose duration is NaN, which a plain >= would
    // leave running.
    if (!loop && !(_time + kEndMargin < static_cast<double>(duration))) End();
  }
  if (_pendingOff) {
    _pendingOff = false;
    gameObject()->SetActive(false);
  }
}

void ParticleEffect::OnEnable() {
  world().GetSystem<FxSystem>().Register(this);
  _pendingOff = false;
  if (playOnAwake) {
    // Play returns early for a playing effect, so this forces a fresh start with a new serial.
    _playing = false;
    Play();
  }
}

void ParticleEffect::OnDisable() {
  if (_system) _system->Unregister(this);
  _playing = false;
  _pendingOff = false;
  _time = 0;
}

// --- FxSystem -----------------------------------------------------------------------------

void FxSystem::Register(ParticleEffect* e) {
  if (e->_system) return;
  e->_system = this;
  e->_slot = static_cast<int32_t>(_effects.size());
  _effects.push_back(e);
  ++_count;
}

void FxSystem::Unregister(ParticleEffect* e) {
  if (e->_system != this) return;
  // Nulled rather than erased, so the other effects' slots stay right and a running Animate loop
  // skips nobody.
  if (e->_slot >= 0 && static_cast<size_t>(e->_slot) < _effects.size() && _effects[e->_slot] == e) _effects[e->_slot] = nullptr;
  e->_system = nullptr;
  e->_slot = -1;
  --_count;
  _dirty = true;
}

void FxSystem::Animate(World& world) {
  const float dt = world.time().deltaTime;
  // The count is fixed first, so an effect registered during the loop gets its first step next
  // frame; indexing survives the vector growing.
  const size_t n = _effects.size();
  for (size_t i = 0; i < n; ++i)
    if (ParticleEffect* e = _effects[i]) e->Advance(dt);
  if (!_dirty) return;
  size_t w = 0;
  // Packing forward keeps the order of enabling and rewrites each slot to match.
  for (size_t i = 0; i < _effects.size(); ++i) {
    if (!_effects[i]) continue;
    _effects[i]->_slot = static_cast<int32_t>(w);
    _effects[w++] = _effects[i];
  }
  _effects.resize(w);
  _dirty = false;
}

}  // namespace engine
