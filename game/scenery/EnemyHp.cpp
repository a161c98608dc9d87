/*
 * Dmg only changes the count; the tag follows in the next Update.
 */
#include "game/scenery/EnemyHp.h"

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/DioramaTags.h"

namespace game {

// Widened to 64 bits before negating, because the lowest int32 has no positive counterpart.
void EnemyHp::Dmg(int32_t DMGcount) { EnemyHP = engine::SaturatingAdd(EnemyHP, -static_cast<int64_t>(DMGcount)); }

void EnemyHp::Update() {
  if (EnemyHP <= 0) gameObject()->tag = diorama::kDead;
}

}  // namespace game
