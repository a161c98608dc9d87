/*
 * Forwards each request to ADControlMerge::theNext and drops its answer, so callers cannot learn
 * whether anything was shown.
 */
#include "game/ads/AdsControllerInterstitial.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "game/ads/ADControlMerge.h"

namespace game {

void AdsControllerInterstitial::Start() { world().DontDestroyOnLoad(gameObject()); }

void AdsControllerInterstitial::ShowAdInterstitials(std::string_view) { ADControlMerge::theNext(); }

}  // namespace game
