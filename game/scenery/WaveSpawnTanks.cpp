#include "game/scenery/WaveSpawnTanks.h"

#include "engine/scene/GameObject.h"
#include "game/scenery/TankEnemy.h"

namespace game {

void WaveSpawnTanks::Start() {
  InvokeRepeating([this] { SpawnEnemy(); }, startTime, EnemyInterval);
}

void WaveSpawnTanks::Update() {
  if (enemyCount >= WaveSize) CancelInvoke();
}

engine::GameObject* WaveSpawnTanks::SpawnEnemy() {
  // The wave never grows past its size, even when several spawns fall due in one frame.
  if (enemyCount >= WaveSize) {
    CancelInvoke();
    return nullptr;
  }
  ++enemyCount;
  if (!EnemyTemplate.build) return nullptr;
  engine::GameObject* tank = world().Instantiate(EnemyTemplate, copyParent);
  if (!tank) return nullptr;
  const engine::Transform& at = spawnPoint ? *spawnPoint : transform();
  tank->transform().SetPosition(at.position());
  tank->transform().SetRotation(engine::Quat::Identity());
  if (auto* enemy = tank->GetComponent<TankEnemy>()) enemy->waypoints = WayPoints;
  return tank;
}

}  // namespace game
