#pragma once
// Particle effects as the game sees them: something that plays for a while on game time
// and that the renderer draws from its look, colour, size and elapsed time.
//
// Play starts the effect (a playing effect keeps going; an effect whose object is off or
// whose component is disabled does not start); a non-looping effect ends once
// `duration` seconds of game time have passed, a looping one plays until stopped. With
// deactivateOnEnd the effect's object switches itself off (so pooled effects return
// themselves): in the effects step where it ends, or in the next one after Stop. With
// playOnAwake the effect starts each time it becomes enabled and active; deactivating
// the object or disabling the component stops it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class FxSystem;

class ParticleEffect : public Component {
 public:
  float duration = 1;  // seconds of game time
  bool loop = false;
  bool playOnAwake = true;
  bool deactivateOnEnd = false;
  Color color;
  std::string look;  // what the renderer draws, e.g. "cloud", "meteor"
  float size = 1;    // world units

  void Play();
  void Stop();
  bool isPlaying() const { return _playing; }
  // Seconds since Play (keeps growing while a looping effect plays; 0 when stopped).
  float time() const { return static_cast<float>(_time); }
  // Position in the current cycle, 0..1 (time / duration; wraps for a looping effect).
  float normalizedTime() const;
  // Changes on every Play that starts the effect, so a renderer notices restarts.
  uint64_t playSerial() const { return _serial; }

  // Advances by dt seconds (the system calls it each frame with Time::deltaTime()).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class FxSystem;
  void End();

  double _time = 0;
  uint64_t _serial = 0;
  bool _playing = false;
  bool _pendingOff = false;  // ended or stopped with deactivateOnEnd: switch off next step
  FxSystem* _system = nullptr;
  int32_t _slot = -1;
};

// Advances every enabled effect once per frame, after animation, in the order they were
// enabled.
class FxSystem : public System {
 public:
  int Order() const override { return 20; }
  void Animate(World& world) override;

  void Register(ParticleEffect* e);
  void Unregister(ParticleEffect* e);
  size_t effectCount() const { return _count; }

 private:
  std::vector<ParticleEffect*> _effects;
  size_t _count = 0;
  bool _dirty = false;
};

}  // namespace engine
