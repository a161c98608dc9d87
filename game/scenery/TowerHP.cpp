/*
 * Damage changes only CastleHp; the tag follows in Update, and TankEnemy reads it to give up a
 * target.
 */
#include "game/scenery/TowerHP.h"

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/DioramaTags.h"

namespace game {

void TowerHP::Dmg_2(int32_t DMG_2count) { CastleHp = engine::SaturatingAdd(CastleHp, -static_cast<int64_t>(DMG_2count)); }

void TowerHP::Update() {
  if (CastleHp <= 0) gameObject()->tag = diorama::kCastleDestroyed;
}

}  // namespace game
