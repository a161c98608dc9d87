#include "game/scenery/WheelsRotate.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/scenery/SceneryMath.h"

namespace game {

void WheelsRotate::Start() {
  // The vehicle has not moved yet: the first frame compares with where it starts.
  OldPosition = transform().position();
}

void WheelsRotate::Update() {
  NewPosition = transform().position();
  engine::Vec3 d = NewPosition - OldPosition;
  if (d.Magnitude() > kMinMove) {
    const engine::Transform& base = RotationBase ? *RotationBase : transform();
    float angle = ForwardSign(base.rotation(), d) * SpeedRotate * engine::Time::deltaTime();
    for (engine::Transform* wheel : {Wheel_Front_L, Wheel_Front_R, Wheel_Back_L, Wheel_Back_R})
      if (wheel) wheel->Rotate({angle, 0, 0});
  }
  OldPosition = NewPosition;
}

}  // namespace game
