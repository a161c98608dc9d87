#include "game/scenery/SimpleMover.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void SimpleMover::Start() {
  tr = &transform();
  startPos = tr->position();
  rnd = engine::Random::Range(0.0f, RandomFactorScale);
}

void SimpleMover::Update() {
  // The step is the running game's: while no game time passes (a pause, time scale 0) the
  // object holds still where it is.
  float dt = engine::Time::deltaTime();
  if (!(dt > 0)) return;
  curTime += dt;
  float trip = rnd + MoveTime;
  float fraction = trip > 0 ? curTime / trip : 1.0f;
  tr->localScale = engine::Vec3::One() * curve.Evaluate(fraction);
  // A fixed step per frame, along the object's own axes.
  tr->SetPosition(tr->position() + tr->rotation() * (forward * speed));
  if (curTime > MoveTime + rnd) {
    tr->SetPosition(startPos);
    curTime = 0;
  }
}

}  // namespace game
