#pragma once
// What the diorama's homing shells share: each frame a shell flies straight at its target
// and remembers where it is; once the target is gone it flies on to that last position and
// ends there. Touching the target takes the shell's damage from the target's TowerHP.
// A landing effect is created next to the shell (under its parent), a hit's under the target.
#include <cstdint>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Weak.h"

namespace game {

class HomingShell : public engine::Component {
 public:
  static constexpr float kArrivedSqrDistance = 1e-10f;
  static constexpr float kImpactSeconds = 3;

  float Speed = 0;                          // world units per second; set in the scene
  engine::Weak<engine::GameObject> target;  // set by the shooter
  engine::Prefab impactParticle;            // optional effect template
  engine::Vec3 impactNormal{0, 1, 0};

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Component* other) override;

  bool ended() const { return _ended; }
  engine::Vec3 lastTargetPosition() const { return lastBulletPosition; }

 protected:
  // The damage a hit on the target takes.
  virtual int32_t Damage() const = 0;

  float i = 0.05f;  // seconds from the end of the flight to the shell's removal

 private:
  void End();

  engine::Vec3 lastBulletPosition;
  bool _ended = false;  // landed or hit: removed `i` seconds later, lands nothing more
};

}  // namespace game
