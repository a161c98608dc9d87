/*
 * Keeps the service's object across scene loads and makes no advertising request.
 */
#include "game/ads/AdsControllerBanner.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace game {

void AdsControllerBanner::Start() { world().DontDestroyOnLoad(gameObject()); }

}  // namespace game
