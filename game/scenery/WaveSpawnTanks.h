#pragma once
// Spawns a wave of enemy tanks at a spawn point, one every EnemyInterval seconds after
// startTime, and hands each its waypoints.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

class WaveSpawnTanks : public engine::Component {
 public:
  // Set in the scene.
  int32_t WaveSize = 0;
  engine::Prefab EnemyTemplate;             // carries a TankEnemy
  float EnemyInterval = 0;                  // seconds
  engine::Transform* spawnPoint = nullptr;  // this object when not set
  float startTime = 0;                      // seconds
  std::vector<engine::Vec3> WayPoints;
  // Where the tanks live (so they show and hide with their scenery); the scene root when
  // not set.
  engine::GameObject* copyParent = nullptr;

  void Start() override;
  void Update() override;
  // One tank; returns it (null once the wave is complete or without a template).
  engine::GameObject* SpawnEnemy();

  int32_t spawned() const { return enemyCount; }

 private:
  int32_t enemyCount = 0;
};

}  // namespace game
