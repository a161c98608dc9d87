/*
 * Instantiates an effect, places and turns it, then hands its removal to TimedDestroy.
 */
#include "game/scenery/DioramaEffects.h"

#include "engine/scene/GameObject.h"
#include "game/scenery/SceneryMath.h"
#include "game/scenery/TimedDestroy.h"

namespace game {

engine::GameObject* SpawnEffect(engine::World& world, const engine::Prefab& effect, engine::Vec3 position, engine::Vec3 normal,
                                float lifetime, engine::GameObject* parent) {
  if (!effect.build) return nullptr;
  engine::GameObject* copy = world.Instantiate(effect, parent);
  if (!copy) return nullptr;
  copy->transform().SetPosition(position);
  // The effect is taken to point up: a normal of (0, 1, 0) leaves it unturned, and (1, 0, 0) tips
  // it by 90 degrees.
  copy->transform().SetRotation(FromToRotation(engine::Vec3::Up(), normal));
  TimedDestroy::Schedule(copy, lifetime);
  return copy;
}

}  // namespace game
