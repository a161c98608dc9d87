/*
 * Asks ADControlMerge afresh on every call and caches nothing.
 */
#include "game/ads/Advertising.h"

#include "game/ads/ADControlMerge.h"

namespace game {

bool Advertising::CheckAd() const { return ADControlMerge::IsRewardedReady(); }

}  // namespace game
